#include "skin/c_window_drag.h"

#include <QMouseEvent>
#include <QWidget>

void c_window_drag::start(const QWidget& window, const QMouseEvent& press) {
  dragging_ = true;
  offset_ = press.globalPosition().toPoint() - window.pos();
}

bool c_window_drag::follow(QWidget& window, const QMouseEvent& move) const {
  if (!dragging_) return false;
  window.move(move.globalPosition().toPoint() - offset_);
  return true;
}

void c_window_drag::finish(const QMouseEvent& release) {
  if (release.button() == Qt::LeftButton) dragging_ = false;
}
