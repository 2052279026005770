#pragma once

#include <functional>
#include <string>

// The one way the player reports a failure the user must see: a modal message box with
// the stop icon. Tests install a handler that captures the texts instead.
//
// Threads: show may be called from any thread. The handler is guarded by a mutex and is
// called on the caller's thread. Without a handler, a call on the interface thread shows
// the box and waits for it; a call from another thread posts the box to the interface
// thread and returns at once, so a worker never waits on a window (and can never
// deadlock against an interface thread that waits for the worker). Without an
// application object the text goes to standard error.
class c_error_box {
 public:
  using handler = std::function<void(const std::string& text)>;

  static void show(const std::string& text);
  // Sends every later box to replacement (an empty one restores the real boxes) and
  // gives back the handler that was in place.
  static handler set_handler(handler replacement);
};
