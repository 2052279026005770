#pragma once

#include <QDialog>

// The small "loading" window the control shows while the player starts: a caption and
// one line of text, nothing to press. Each showing hides it again a second later, the
// time a hand-off waits before it looks for the player.
//
// Threads: the interface thread only; the hand-off workers never touch it.
class c_load_morvane : public QDialog {
  Q_OBJECT

 public:
  c_load_morvane();
  static constexpr int shown_ms = 1000;

  // Shows it centred on the screen, raised above other windows when asked, and hides
  // it shown_ms later; a timer of a window that is gone never fires.
  void show_while_loading(bool topmost);
};
