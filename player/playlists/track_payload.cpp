#include "playlists/track_payload.h"

#include "common/address_text.h"
#include "playlists/payload_separators.h"

namespace track_payload {

namespace {

// A title from a web page: the text before its last "#"; without one, nothing.
std::string title_before_last_hash(const std::string& title) {
  const std::size_t hash = title.rfind('#');
  return hash == std::string::npos ? "" : title.substr(0, hash);
}

}  // namespace

bool one(const std::string& text, track_record& record) {
  std::vector<std::string> fields;
  split_text(text, field_separator, fields);
  if (fields.size() < 4) return false;
  record.title_english = title_before_last_hash(fields[0]);
  record.title_chinese = title_before_last_hash(fields[1]);
  record.music_url = fields[2];
  record.album_url = fields[3];
  return true;
}

track_records all(const std::string& text) {
  track_records result;
  result.autoplay = text.compare(0, 12, std::string(record_separator) + field_separator) != 0;
  std::vector<std::string> records;
  split_text(text, record_separator, records);
  for (const std::string& text_of_record : records) {
    track_record record;
    if (one(text_of_record, record)) {
      result.tracks.push_back(std::move(record));
    } else {
      ++result.rejected;
    }
  }
  return result;
}

}  // namespace track_payload
