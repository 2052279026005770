#pragma once

#include <curl/curl.h>

#include <cstdint>
#include <string_view>

// The Content-Length of the last reply a request received (after redirects), read the
// way a C decimal conversion reads it: leading digits, 0 when absent, not a number or
// negative; a value too large for 63 bits stays at the largest.
class c_content_length {
 public:
  // Makes the handle report its header lines here.
  void attach(CURL* handle);
  void header_line(std::string_view line);
  std::int64_t value() const { return value_; }

 private:
  static std::size_t on_header(char* data, std::size_t size, std::size_t count, void* self);

  std::int64_t value_ = 0;
};
