#include "service/c_content_length.h"

#include <cctype>
#include <limits>

namespace {

bool starts_without_case(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

std::int64_t leading_number(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') return 0;
    ++i;
  }
  constexpr auto largest = std::numeric_limits<std::int64_t>::max();
  std::int64_t number = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    const int digit = text[i] - '0';
    if (number > (largest - digit) / 10) return largest;
    number = number * 10 + digit;
  }
  return number;
}

}  // namespace

void c_content_length::attach(CURL* handle) {
  curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &c_content_length::on_header);
  curl_easy_setopt(handle, CURLOPT_HEADERDATA, this);
}

void c_content_length::header_line(std::string_view line) {
  constexpr std::string_view name = "content-length:";
  // Each reply of a redirect chain starts with its status line.
  if (line.starts_with("HTTP/")) {
    value_ = 0;
  } else if (starts_without_case(line, name)) {
    value_ = leading_number(line.substr(name.size()));
  }
}

std::size_t c_content_length::on_header(char* data, std::size_t size, std::size_t count,
                                        void* self) {
  static_cast<c_content_length*>(self)->header_line(std::string_view(data, size * count));
  return size * count;
}
