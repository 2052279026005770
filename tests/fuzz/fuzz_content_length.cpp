#include <string_view>

#include "fuzz_entries.h"
#include "service/c_content_length.h"

// Header lines as a server might send them, one per "\n"; the size read is never
// negative, and a status line starts the count again.
bool fuzz_content_length(std::string_view input) {
  c_content_length length;
  while (!input.empty()) {
    const std::size_t end = input.find('\n');
    const std::string_view line = input.substr(0, end == std::string_view::npos ? end : end + 1);
    length.header_line(line);
    if (length.value() < 0) return false;
    if (line.starts_with("HTTP/") && length.value() != 0) return false;
    input.remove_prefix(line.size());
  }
  return true;
}
