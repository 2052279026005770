#include "shell/c_version_check.h"

#include "common/interface_thread_call.h"
#include "service/c_http_client.h"
#include "service/service_endpoints.h"
#include "shell/c_auto_update_tip.h"
#include "shell/version_reply.h"
#include "skin/c_button_registry.h"

namespace {

constexpr int version_host_endpoint = 4;

}  // namespace

c_version_check::c_version_check(c_auto_update_tip& tip) : tip_(&tip) {}

c_version_check::~c_version_check() {
  stop_.raise();
  if (thread_.joinable()) thread_.join();
}

bool c_version_check::start() {
  if (c_button_registry::first_checked_id(check_at_start_id, never_check_id) == never_check_id) {
    return false;
  }
  thread_ = std::thread([this] { run(); });
  return true;
}

std::string c_version_check::version_address() {
  return get_service_url(version_host_endpoint) + "/web_software/get_last_version.aspx";
}

void c_version_check::run() {
  const std::string reply = c_http_client().http_get_text(version_address(), stop_);
  const std::string message = newer_version_message(reply);
  if (message.empty() || stop_.raised()) return;
  post_to_window<c_auto_update_tip>(tip_, [message](c_auto_update_tip& tip) {
    tip.offer_upgrade(QString::fromStdString(message));
  });
}
