#pragma once

#include <string>

// The player panel as the play lists see it.
class i_track_player {
 public:
  virtual ~i_track_player() = default;
  virtual void play_track(const std::string& stream_url, const std::string& first_title,
                          const std::string& second_title, const std::string& album_text) = 0;
  // which: 1 opens the album's details, 2 its comments; use_selection: take the playing
  // list's first selected row instead of its current one.
  virtual void open_album_page(int which, int use_selection) = 0;
};
