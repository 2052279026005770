#pragma once

#include <string>

// What the engine needs of the panel that owns it. Both are called on the reader's
// thread, so an owner with windows hands them over to its own thread.
class i_media_player_owner {
 public:
  virtual ~i_media_player_owner() = default;
  // The track has started: the panel leaves its loading state.
  virtual void clear_loading() = 0;
  // A failure the user must see, as a message box with the error icon.
  virtual void show_error_box(const std::string& text) = 0;
};
