#include <algorithm>
#include <string>
#include <vector>

#include "common/address_text.h"
#include "fuzz_entries.h"

// The first byte gives how many of the next bytes are delimiters (0 to 7); the rest is
// the text.
bool fuzz_split_text(std::string_view input) {
  if (input.empty()) return true;
  const std::size_t count = std::min<std::size_t>(input[0] & 7, input.size() - 1);
  const std::string delimiters(input.substr(1, count));
  const std::string text(input.substr(1 + count));
  std::vector<std::string> fields = {"left over"};
  split_text(text, delimiters, fields);
  std::string joined;
  for (const auto& field : fields) {
    if (field.empty() || field.find_first_of(delimiters) != std::string::npos) return false;
    joined += field;
  }
  std::string kept = text;
  std::erase_if(kept, [&](char c) { return delimiters.find(c) != std::string::npos; });
  if (joined != kept) return false;
  const std::string value = first_query_value(text);
  const std::string name = media_file_name(text);
  return name.find('/') == std::string::npos && value.find_first_of("?&=") == std::string::npos;
}
