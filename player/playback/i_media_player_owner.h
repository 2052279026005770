#pragma once

#include <string>

// What the engine needs of the panel that owns it. All are called on the reader's
// thread, so an owner with windows hands them over to its own thread.
class i_media_player_owner {
 public:
  virtual ~i_media_player_owner() = default;
  // The track has started: the panel leaves its loading state.
  virtual void clear_loading() = 0;
  // A failure the user must see, as a message box with the error icon.
  virtual void show_error_box(const std::string& text) = 0;
  // The track has ended (the ended indicator is now "1") or cannot be played at all,
  // so an owner can act at once instead of waiting for its next look.
  virtual void track_over() {}
};
