// Threads: libcurl takes the store's mutexes (lock/unlock below) around every use of
// the shared cookies, whichever thread the handle runs on.
#include "service/c_cookie_store.h"

#include <memory>

#include "service/c_curl_handle.h"

namespace {

bool has_line_breaking_character(const std::string& text) {
  return text.find_first_of("\t\r\n") != std::string::npos;
}

// One cookie in the Netscape cookie-file form that libcurl reads.
std::string netscape_line(const http_cookie& cookie) {
  const bool domain_wide = !cookie.domain.empty() && cookie.domain.front() == '.';
  return (cookie.http_only ? "#HttpOnly_" : "") + cookie.domain + '\t' +
         (domain_wide ? "TRUE" : "FALSE") + '\t' + cookie.path + '\t' +
         (cookie.secure ? "TRUE" : "FALSE") + '\t' + std::to_string(cookie.expires) + '\t' +
         cookie.name + '\t' + cookie.value;
}

}  // namespace

c_cookie_store& c_cookie_store::instance() {
  // Never destroyed: request threads may still use it while the process exits.
  static auto* store = new c_cookie_store;
  return *store;
}

c_cookie_store::c_cookie_store() {
  c_curl_handle::init_library();
  share_ = curl_share_init();
  curl_share_setopt(share_, CURLSHOPT_LOCKFUNC, &c_cookie_store::lock);
  curl_share_setopt(share_, CURLSHOPT_UNLOCKFUNC, &c_cookie_store::unlock);
  curl_share_setopt(share_, CURLSHOPT_USERDATA, this);
  curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
}

void c_cookie_store::lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
  static_cast<c_cookie_store*>(self)->mutexes_[data].lock();
}

void c_cookie_store::unlock(CURL*, curl_lock_data data, void* self) {
  static_cast<c_cookie_store*>(self)->mutexes_[data].unlock();
}

void c_cookie_store::attach(CURL* handle) {
  curl_easy_setopt(handle, CURLOPT_SHARE, share_);
  // An empty file name switches the cookie engine on without reading a file.
  curl_easy_setopt(handle, CURLOPT_COOKIEFILE, "");
}

bool c_cookie_store::add_cookie(const http_cookie& cookie) {
  for (const auto* field : {&cookie.domain, &cookie.path, &cookie.name, &cookie.value}) {
    if (has_line_breaking_character(*field)) return false;
  }
  if (cookie.domain.empty() || cookie.name.empty()) return false;
  apply(netscape_line(cookie));
  return true;
}

bool c_cookie_store::remove_cookie(const http_cookie& cookie) {
  // libcurl has no call to drop one cookie: an expired one of the same domain, path and
  // name replaces it and is never sent.
  http_cookie expired = cookie;
  expired.expires = 1;
  return add_cookie(expired);
}

std::vector<std::string> c_cookie_store::cookie_lines() {
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle(curl_easy_init(), curl_easy_cleanup);
  attach(handle.get());
  curl_slist* list = nullptr;
  curl_easy_getinfo(handle.get(), CURLINFO_COOKIELIST, &list);
  std::vector<std::string> lines;
  for (auto* item = list; item; item = item->next) lines.emplace_back(item->data);
  curl_slist_free_all(list);
  return lines;
}

void c_cookie_store::clear() {
  apply("ALL");
}

void c_cookie_store::apply(const std::string& command) {
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle(curl_easy_init(), curl_easy_cleanup);
  attach(handle.get());
  curl_easy_setopt(handle.get(), CURLOPT_COOKIELIST, command.c_str());
}
