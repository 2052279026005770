#pragma once

#include <QDialog>

// The small "loading" window the control shows while the player starts: a caption and
// one line of text, nothing to press. Hidden again by the hand-off worker.
class c_load_morvane : public QDialog {
  Q_OBJECT

 public:
  c_load_morvane();
  // Shows it centred on the screen; raised above other windows when asked.
  void show_centred(bool topmost);
};
