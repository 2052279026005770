#pragma once

#include <cstdint>
#include <string>

class i_media_player_owner;

// The playback engine as the player panel drives it, on the user-interface thread.
class i_media_player {
 public:
  virtual ~i_media_player() = default;
  virtual void init(i_media_player_owner* owner) = 0;
  virtual void play(const std::string& track_address) = 0;
  virtual void stop() = 0;
  virtual void resume() = 0;
  virtual void pause() = 0;
  virtual void mute(bool on) = 0;
  virtual void set_volume(int percent) = 0;
  virtual void get_time_info(std::string& text, std::uint64_t& position,
                             std::uint64_t& duration) = 0;
};
