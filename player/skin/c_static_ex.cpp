#include "skin/c_static_ex.h"

#include <QPainter>

#include "skin/c_mem_dc.h"
#include "skin/skin_drawing.h"
#include "skin/skin_geometry.h"

c_static_ex::c_static_ex(const QString& text, QWidget* parent)
    : QWidget(parent), text_(text), text_colour_(skin_colours::default_text) {}

void c_static_ex::set_text(const QString& text) {
  text_ = text;
  update();
}

void c_static_ex::set_text_colour(const QColor& colour) {
  text_colour_ = colour;
  update();
}

void c_static_ex::set_font(const QFont& font) {
  font_ = font;
  update();
}

void c_static_ex::set_icon_image(const std::string& name) {
  icon_image_ = name;
  update();
}

void c_static_ex::paintEvent(QPaintEvent*) {
  QPainter target(this);
  c_mem_dc surface(this, target, rect(), true);
  QPainter& painter = surface.painter();
  if (font_) painter.setFont(*font_);
  painter.setPen(text_colour_);
  QRect text_rect = rect();
  if (!icon_image_.empty()) {
    const QRect icon = draw_image(painter, icon_image_, QPoint(0, 0));
    if (!icon.isEmpty()) text_rect.setLeft(icon.right() + 1 + icon_gap);
  }
  painter.drawText(text_rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text_);
}

void c_static_ex::enterEvent(QEnterEvent* event) {
  hover_ = 1;
  update();
  QWidget::enterEvent(event);
}

void c_static_ex::leaveEvent(QEvent* event) {
  hover_ = 0;
  update();
  QWidget::leaveEvent(event);
}
