#pragma once

#include <QPoint>

class QMouseEvent;
class QWidget;

// Moves a frameless window while the left button, pressed in its title strip, is held.
class c_window_drag {
 public:
  // Call for a press inside the drag area.
  void start(const QWidget& window, const QMouseEvent& press);
  // True when a drag is under way and the window was moved to follow the pointer.
  bool follow(QWidget& window, const QMouseEvent& move) const;
  void finish(const QMouseEvent& release);

 private:
  bool dragging_ = false;
  QPoint offset_;
};
