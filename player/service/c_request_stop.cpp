#include "service/c_request_stop.h"

#include "service/c_curl_handle.h"

namespace {

// How long one wait for the host may last before the stop flag is looked at again; a
// raise wakes the wait at once, so this only bounds a wake-up that was lost.
constexpr int poll_ms = 1000;

CURLcode finished_result(CURLM* multi) {
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
    if (message->msg == CURLMSG_DONE) return message->data.result;
  }
  return CURLE_OK;
}

}  // namespace

c_request_stop::c_request_stop() {
  c_curl_handle::init_library();
  multi_ = curl_multi_init();
}

c_request_stop::~c_request_stop() {
  curl_multi_cleanup(multi_);
}

void c_request_stop::raise() {
  raised_ = true;
  if (multi_ != nullptr) curl_multi_wakeup(multi_);
}

CURLcode c_request_stop::perform(const c_curl_handle& request) {
  if (!request.ok() || multi_ == nullptr) return CURLE_FAILED_INIT;
  if (raised()) return CURLE_ABORTED_BY_CALLBACK;
  curl_multi_add_handle(multi_, request.get());
  int running = 1;
  CURLcode result = CURLE_OK;
  while (running != 0) {
    if (raised()) {
      result = CURLE_ABORTED_BY_CALLBACK;
      break;
    }
    if (curl_multi_perform(multi_, &running) != CURLM_OK) {
      result = CURLE_FAILED_INIT;
      break;
    }
    if (running == 0) {
      result = finished_result(multi_);
      break;
    }
    curl_multi_poll(multi_, nullptr, 0, poll_ms, nullptr);
  }
  curl_multi_remove_handle(multi_, request.get());
  if (result != CURLE_ABORTED_BY_CALLBACK) request.log_result(result);
  return result;
}
