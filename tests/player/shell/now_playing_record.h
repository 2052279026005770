#pragma once

#include <cstdint>
#include <string>

#include "shell/i_now_playing.h"

// The panel's state as the desktop services read it. The real panel needs the engine,
// the service and a sound server to get into each state; what the bus tests check is
// only what is made of that state, so a plain record stands in for it.
class now_playing_record : public i_now_playing {
 public:
  bool playing() const override { return playing_; }
  int track_number() const override { return track_; }
  std::string track_title() const override { return title_; }
  std::string track_album() const override { return album_; }
  std::uint64_t track_position() override { return position_; }
  std::uint64_t track_duration() override { return duration_; }
  int volume_percent() const override { return volume_; }
  void set_volume_percent(int percent) override { volume_ = percent; }

  // The next track starts playing.
  void start(const std::string& title, const std::string& album) {
    playing_ = true;
    ++track_;
    title_ = title;
    album_ = album;
  }

  bool playing_ = false;
  int track_ = 0;
  std::string title_;
  std::string album_;
  std::uint64_t position_ = 0;
  std::uint64_t duration_ = 0;
  int volume_ = 80;
};
