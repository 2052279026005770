#include "skin/c_scroll_bar_ex.h"

#include <QPainter>

#include "skin/skin_geometry.h"

c_scroll_bar_ex::c_scroll_bar_ex(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent) {}

void c_scroll_bar_ex::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(square_rect(), skin_colours::scroll_square);
}
