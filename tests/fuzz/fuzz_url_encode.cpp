#include <string>

#include "fuzz_entries.h"
#include "service/c_url_encoder.h"

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// The encoding must be printable, free of characters that end a query value, and
// decode back to the very bytes given.
bool fuzz_url_encode(std::string_view input) {
  const std::string encoded = c_url_encoder().url_encode(std::string(input));
  std::string decoded;
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    const char c = encoded[i];
    if (c <= 0x20 || c > 0x7A || std::string_view("&=?#+ ").find(c) != std::string_view::npos) {
      return false;
    }
    if (c != '%') {
      decoded += c;
      continue;
    }
    if (i + 2 >= encoded.size()) return false;
    const int high = hex_value(encoded[i + 1]);
    const int low = hex_value(encoded[i + 2]);
    if (high < 0 || low < 0) return false;
    decoded += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return decoded == input;
}
