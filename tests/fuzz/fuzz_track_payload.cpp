#include <string>

#include "fuzz_entries.h"
#include "playlists/track_payload.h"

namespace {

// No field keeps a separator it was parted by, and the addresses are never empty.
bool clean(const std::string& field, const char* separators) {
  return field.find_first_of(separators) == std::string::npos;
}

bool clean(const track_payload::track_record& record, const char* separators) {
  return clean(record.title_english, separators) && clean(record.title_chinese, separators) &&
         clean(record.music_url, separators) && clean(record.album_url, separators) &&
         !record.music_url.empty() && !record.album_url.empty();
}

}  // namespace

// Both page payloads: one record (add one) and any number of them (add all).
bool fuzz_track_payload(std::string_view input) {
  const std::string text(input);
  track_payload::track_record record;
  if (track_payload::one(text, record) && !clean(record, "|")) return false;
  const track_payload::track_records all = track_payload::all(text);
  std::size_t records = 0;
  for (std::size_t at = text.find_first_not_of('`'); at != std::string::npos;
       at = text.find_first_not_of('`', text.find('`', at))) {
    ++records;
  }
  if (all.rejected < 0 || all.tracks.size() + static_cast<std::size_t>(all.rejected) != records) {
    return false;
  }
  for (const auto& each : all.tracks) {
    if (!clean(each, "|`")) return false;
  }
  return all.autoplay != text.starts_with("``````||||||");
}
