#include "support/running_service.h"

#include <cstdlib>
#include <stdexcept>

running_service::running_service() : server_(MORVANE_SERVICE_DATA_DIR) {
  std::string error;
  if (!server_.bind("127.0.0.1", 0, error)) {
    throw std::runtime_error("the bundled service did not start: " + error);
  }
  server_.start();
}

void running_service::point_player_here() const {
  setenv("MORVANE_TOOL_BASE", base_url().c_str(), 1);
  setenv("MORVANE_WEB_BASE", base_url().c_str(), 1);
}
