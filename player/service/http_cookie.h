#pragma once

#include <cstdint>
#include <string>

// One cookie as a browser's cookie store holds it, for c_cookie_store::add_cookie.
struct http_cookie {
  // Host name; a leading "." makes it a domain cookie that sub-domains get too.
  std::string domain;
  std::string path = "/";
  std::string name;
  std::string value;
  bool secure = false;
  bool http_only = false;
  // Seconds since the epoch; 0 for a session cookie.
  std::int64_t expires = 0;
};
