#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "common/program_version.h"
#include "fuzz_entries.h"
#include "shell/version_reply.h"

namespace {

// The runs of the reply between bars.
std::vector<std::string> runs(std::string_view reply) {
  std::vector<std::string> found;
  std::string current;
  for (const char c : reply) {
    if (c != '|') {
      current += c;
    } else if (!current.empty()) {
      found.push_back(std::move(current));
      current.clear();
    }
  }
  if (!current.empty()) found.push_back(std::move(current));
  return found;
}

// Whether text, read as a C decimal conversion reads it (blanks, a sign, digits), is a
// build newer than this one.
bool names_newer_build(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  const bool negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  long long magnitude = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    magnitude = std::min(magnitude * 10 + (text[i] - '0'), 1'000'000'000'000LL);
  }
  return !negative && magnitude > program_build;
}

}  // namespace

// A version reply: the message of its first field when its second names a newer build.
bool fuzz_version_reply(std::string_view input) {
  const std::string message = newer_version_message(std::string(input));
  const auto fields = runs(input);
  const bool newer = fields.size() >= 2 && names_newer_build(fields[1]);
  return message == (newer ? fields[0] : std::string());
}
