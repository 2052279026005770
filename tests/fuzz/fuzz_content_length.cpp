#include <cctype>
#include <cstdint>
#include <limits>
#include <string_view>

#include "fuzz_entries.h"
#include "service/c_content_length.h"

namespace {

// The size a Content-Length line gives, worked out the plain way: blanks, a sign, then
// digits; minus gives 0 and more than 63 bits the largest value.
std::int64_t expected_size(std::string_view value) {
  while (!value.empty() && (value[0] == ' ' || value[0] == '\t')) value.remove_prefix(1);
  if (!value.empty() && value[0] == '-') return 0;
  if (!value.empty() && value[0] == '+') value.remove_prefix(1);
  constexpr auto largest = std::numeric_limits<std::int64_t>::max();
  unsigned __int128 number = 0;
  for (; !value.empty() && std::isdigit(static_cast<unsigned char>(value[0]));
       value.remove_prefix(1)) {
    number = number * 10 + static_cast<unsigned>(value[0] - '0');
    if (number > static_cast<unsigned __int128>(largest)) return largest;
  }
  return static_cast<std::int64_t>(number);
}

bool names_content_length(std::string_view line) {
  constexpr std::string_view name = "content-length:";
  if (line.size() < name.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(line[i])) != name[i]) return false;
  }
  return true;
}

}  // namespace

// Header lines as a server might send them, one per "\n": a status line starts the
// count again, a Content-Length line sets it, any other line leaves it.
bool fuzz_content_length(std::string_view input) {
  c_content_length length;
  std::int64_t want = 0;
  while (!input.empty()) {
    const std::size_t end = input.find('\n');
    const std::string_view line = input.substr(0, end == std::string_view::npos ? end : end + 1);
    length.header_line(line);
    if (line.starts_with("HTTP/")) {
      want = 0;
    } else if (names_content_length(line)) {
      want = expected_size(line.substr(15));
    }
    if (length.value() != want) return false;
    input.remove_prefix(line.size());
  }
  return true;
}
