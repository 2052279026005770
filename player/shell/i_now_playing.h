#pragma once

#include <cstdint>
#include <string>

// What the desktop's media controls read of the player panel. Interface thread only.
class i_now_playing {
 public:
  virtual ~i_now_playing() = default;
  // Whether the user wants sound (play pressed, not paused).
  virtual bool playing() const = 0;
  // Counts the tracks started since the program began; 0 before the first.
  virtual int track_number() const = 0;
  virtual std::string track_title() const = 0;
  virtual std::string track_album() const = 0;
  // In 100-nanosecond units, as the engine gives them now (also while nothing paints).
  virtual std::uint64_t track_position() = 0;
  virtual std::uint64_t track_duration() = 0;
  virtual int volume_percent() const = 0;
  virtual void set_volume_percent(int percent) = 0;
};
