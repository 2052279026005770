#include "service/service_hosts.h"

#include <cstdlib>

namespace {

std::string host_setting(const char* name, const char* built_in) {
  const char* chosen = std::getenv(name);
  return chosen && *chosen ? chosen : built_in;
}

}  // namespace

std::string service_tool_base() {
  return host_setting("MORVANE_TOOL_BASE", MORVANE_TOOL_BASE_BUILT_IN);
}

std::string service_web_base() {
  return host_setting("MORVANE_WEB_BASE", MORVANE_WEB_BASE_BUILT_IN);
}
