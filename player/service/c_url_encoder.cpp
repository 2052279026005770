#include "service/c_url_encoder.h"

#include <string_view>

namespace {

// In the order the program has always listed them.
constexpr std::string_view reserved = "\"<>%\\^[]`+$,@:;/!#?=&";

bool needs_encoding(unsigned char byte) {
  return byte < 0x21 || byte > 0x7A ||
         reserved.find(static_cast<char>(byte)) != std::string_view::npos;
}

}  // namespace

std::string c_url_encoder::url_encode(const std::string& text) const {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(text.size());
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (!needs_encoding(byte)) {
      encoded += c;
      continue;
    }
    encoded += '%';
    encoded += hex[byte >> 4];
    encoded += hex[byte & 0xF];
  }
  return encoded;
}
