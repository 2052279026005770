#pragma once

#include <string>
#include <vector>

// The track records web pages hand to a play list (add one, add all): records parted
// by "``````", fields by "||||||" (every character of a separator counts on its own),
// four or more fields each: English title, Chinese title, music address, album
// address. A title keeps only its text before the last "#".
namespace track_payload {

struct track_record {
  std::string title_english;
  std::string title_chinese;
  std::string music_url;
  std::string album_url;
};

struct track_records {
  std::vector<track_record> tracks;
  // Records with fewer than four fields, each reported to the user and skipped.
  int rejected = 0;
  // False when the text starts with a record and a field separator: the page asks for
  // the rows to be added without playing.
  bool autoplay = true;
};

// One record, or false when it has fewer than four fields.
bool one(const std::string& text, track_record& record);
track_records all(const std::string& text);

}  // namespace track_payload
