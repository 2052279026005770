#pragma once

#include <curl/curl.h>

#include <mutex>
#include <string>
#include <vector>

#include "service/http_cookie.h"

// The one cookie store of the process: every request handle is attached to it, so a
// cookie that the service sets on one request goes with the next one on any thread,
// and the embedded browser can feed in the cookies of its own pages.
//
// Threads: any thread may attach handles, add cookies or read them while transfers run
// on other threads. libcurl calls lock/unlock around every use of the shared cookie
// data; each kind of shared data has its own mutex here.
class c_cookie_store {
 public:
  static c_cookie_store& instance();

  // Makes the handle read and write this store's cookies.
  void attach(CURL* handle);
  // False (and nothing stored) for a cookie without domain or name, or with a tab or
  // line break in a field.
  bool add_cookie(const http_cookie& cookie);
  // Forgets the cookie of that domain, path and name (the browser dropped or expired
  // it); false for a cookie add_cookie would refuse.
  bool remove_cookie(const http_cookie& cookie);
  // Every cookie held, one Netscape cookie-file line each.
  std::vector<std::string> cookie_lines();
  // Forgets every cookie (a new sign-in starts from nothing).
  void clear();

 private:
  c_cookie_store();
  ~c_cookie_store() = delete;
  void apply(const std::string& command);

  static void lock(CURL* handle, curl_lock_data data, curl_lock_access access, void* self);
  static void unlock(CURL* handle, curl_lock_data data, void* self);

  CURLSH* share_ = nullptr;
  std::mutex mutexes_[CURL_LOCK_DATA_LAST];
};
