#include <cctype>
#include <string>

#include "fuzz_entries.h"
#include "service_lists/server_list_text.h"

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
  server_list_text::reply_number(reply);
  return true;
}
