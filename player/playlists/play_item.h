#pragma once

#include <string>

// The track of one play list row.
//
// Threads: made by the list loader or on the interface thread and handed over whole;
// after that only the interface thread changes it (id, album_name, album_resolved). The
// album name worker reads album_url, which never changes once the record is made, and
// holds the record by a shared pointer while it asks, so deleting the row never frees
// it under the worker.
struct play_item {
  std::string music_url;  // the service's stream path; its last "/" piece is the music id
  std::string title_english;
  std::string title_chinese;
  std::string album_url;  // its second "&" piece asks the service for the album name
  std::string id;         // the table's id, empty until known
  int album_resolved = 0;
  std::string album_name;  // column 1

  // Column 0: both titles with a space between.
  std::string column_0_text() const { return title_english + " " + title_chinese; }
  std::string music_id() const;
};
