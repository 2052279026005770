#include "service/c_curl_handle.h"

#include <mutex>

#include "common/debug_log.h"
#include "service/c_cookie_store.h"

namespace {

constexpr long connect_timeout_s = 5;
constexpr long low_speed_bytes_per_s = 1;
constexpr long text_low_speed_time_s = 15;
constexpr long download_low_speed_time_s = 30;
constexpr long text_total_timeout_s = 30;
constexpr long max_redirects = 10;

}  // namespace

std::string c_curl_handle::sendable_address(const std::string& url) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string sendable;
  sendable.reserve(url.size());
  for (const char c : url) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte > 0x20 && byte != 0x7F) {
      sendable += c;
      continue;
    }
    sendable += '%';
    sendable += digits[byte >> 4];
    sendable += digits[byte & 0xF];
  }
  return sendable;
}

void c_curl_handle::init_library() {
  static std::once_flag done;
  std::call_once(done, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

c_curl_handle::c_curl_handle(const std::string& url, purpose use) : url_(url) {
  init_library();
  handle_ = curl_easy_init();
  if (!handle_) {
    debug_log("libcurl: cannot create a request handle for " + url);
    return;
  }
  curl_easy_setopt(handle_, CURLOPT_URL, sendable_address(url).c_str());
  // Addresses come from service replies and pages: never let them reach local files.
  curl_easy_setopt(handle_, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle_, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(handle_, CURLOPT_MAXREDIRS, max_redirects);
  // Signals cannot be used for timeouts in a program with several threads.
  curl_easy_setopt(handle_, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle_, CURLOPT_CONNECTTIMEOUT, connect_timeout_s);
  if (use != purpose::stream) {
    curl_easy_setopt(handle_, CURLOPT_LOW_SPEED_LIMIT, low_speed_bytes_per_s);
    curl_easy_setopt(handle_, CURLOPT_LOW_SPEED_TIME,
                     use == purpose::text ? text_low_speed_time_s : download_low_speed_time_s);
  }
  if (use == purpose::text) curl_easy_setopt(handle_, CURLOPT_TIMEOUT, text_total_timeout_s);
  c_cookie_store::instance().attach(handle_);
}

c_curl_handle::~c_curl_handle() {
  curl_easy_cleanup(handle_);
}

CURLcode c_curl_handle::perform() const {
  if (!handle_) return CURLE_FAILED_INIT;
  const CURLcode result = curl_easy_perform(handle_);
  log_result(result);
  return result;
}

void c_curl_handle::log_result(CURLcode result) const {
  if (result == CURLE_OK || result == CURLE_WRITE_ERROR) return;
  debug_log("libcurl: " + url_ + ": " + curl_easy_strerror(result));
}
