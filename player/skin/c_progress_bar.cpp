#include "skin/c_progress_bar.h"

#include <QPainter>
#include <algorithm>

#include "skin/c_mem_dc.h"

c_progress_bar::c_progress_bar(QWidget* parent)
    : QWidget(parent), background_(150, 359, 10), segment_(151, segment_width, 10) {
  setProperty("control_id", control_id);
  resize(sizeHint());
  show();
}

void c_progress_bar::set_percentage(int percentage) {
  percentage_ = std::clamp(percentage, 0, 100);
  update();
}

QSize c_progress_bar::sizeHint() const {
  return QSize(segment_count * segment_width, 10);
}

void c_progress_bar::paintEvent(QPaintEvent*) {
  QPainter target(this);
  c_mem_dc surface(this, target, rect(), true);
  QPainter& painter = surface.painter();
  background_.draw(painter, 0, QPoint(0, 0));
  for (int i = 0; i < lit_segments(); ++i) segment_.draw(painter, 0, QPoint(segment_width * i, 0));
}
