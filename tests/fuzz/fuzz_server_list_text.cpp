#include <algorithm>
#include <cctype>
#include <cstdint>
#include <limits>
#include <string>

#include "fuzz_entries.h"
#include "service_lists/server_list_text.h"

namespace {

// A decimal number as a C conversion reads it (blanks, a sign, digits), held at the
// ends of int when it goes beyond them.
int expected_number(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  const bool negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  std::int64_t magnitude = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    magnitude = std::min<std::int64_t>(magnitude * 10 + (text[i] - '0'), std::int64_t{1} << 32);
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}

}  // namespace

// A reply read as a list reply, an item reply and a number, and each record's music
// address turned into a music id.
bool fuzz_server_list_text(std::string_view input) {
  const std::string reply(input);
  const auto records = server_list_text::records(reply);
  const auto lists = server_list_text::server_lists(reply);
  const auto tracks = server_list_text::server_tracks(reply);
  if (lists.size() > records.size() || tracks.size() != lists.size()) return false;
  for (const auto& fields : records) {
    for (const auto& field : fields) {
      if (field.empty() || field.find_first_of("|`") != std::string::npos) return false;
    }
  }
  for (const auto& track : tracks) {
    const std::string id = server_list_text::music_id(track.music_url);
    for (const char c : id) {
      if (c == '/' || (c >= 'A' && c <= 'Z')) return false;
    }
  }
  server_list_text::music_id(reply);
  return server_list_text::reply_number(reply) == expected_number(reply);
}
