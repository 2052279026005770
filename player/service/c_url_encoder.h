#pragma once

#include <string>

// Percent-encoding of query values.
class c_url_encoder {
 public:
  // Every byte below 0x21, above 0x7A or among the reserved characters becomes "%XX"
  // (upper-case hex); every other byte is copied.
  std::string url_encode(const std::string& text) const;
};
