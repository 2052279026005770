#include "skin/c_dialog_base.h"

#include <QMouseEvent>
#include <QPainter>

#include "skin/c_mem_dc.h"
#include "skin/i_tray_window.h"
#include "skin/skin_drawing.h"
#include "skin/skin_geometry.h"

namespace {

constexpr int border_top = c_dialog_base::frame_thickness + c_dialog_base::caption_button_height;
constexpr int border_side = c_dialog_base::frame_thickness + 1;

}  // namespace

c_dialog_base::c_dialog_base(QWidget* parent)
    : QDialog(parent), title_font_(create_font(QStringLiteral("Tahoma"), 13, true)) {
  setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
  setContentsMargins(border_side, border_top, border_side, border_side);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
}

QRect c_dialog_base::title_bar_rect() const {
  return ltrb(0, 0, width(), caption_button_height + 4);
}

QRect c_dialog_base::close_rect() const {
  return ltrb(width() - 32, 3, width() - 16, 19);
}

QRect c_dialog_base::minimise_rect() const {
  return ltrb(width() - 51, 3, width() - 35, 19);
}

QRect c_dialog_base::more_rect() const {
  return ltrb(width() - 74, 3, width() - 58, 19);
}

void c_dialog_base::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  c_mem_dc surface(this, painter, rect(), true);
  paint_frame(surface.painter());
}

void c_dialog_base::paint_frame(QPainter& painter) const {
  const int w = width(), h = height();
  painter.fillRect(ltrb(0, 0, w, border_top), skin_colours::frame_border);
  painter.fillRect(ltrb(0, 0, border_side, h), skin_colours::frame_border);
  painter.fillRect(ltrb(0, h - border_side, w, h), skin_colours::frame_border);
  painter.fillRect(ltrb(w - border_side, 0, w, h), skin_colours::frame_border);

  draw_image_stretched(painter, "title.bmp", title_bar_rect());
  draw_image_stretched(painter, "titletext.bmp", ltrb(4, 3, 137, 17));
  draw_image_stretched(painter, "close.bmp", close_rect());
  draw_image_stretched(painter, "go.to.shell.notify.bmp", minimise_rect());
  painter.fillRect(ltrb(w - 55, 3, w - 54, 19), skin_colours::frame_separator);
  draw_image_stretched(painter, "systemButtonMore.bmp", more_rect());
}

void c_dialog_base::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QDialog::mousePressEvent(event);
  const QPoint p = event->position().toPoint();
  if (close_rect().contains(p)) {
    close();
  } else if (minimise_rect().contains(p)) {
    showMinimized();
  } else if (more_rect().contains(p)) {
    if (tray_window_) tray_window_->show_tray_menu();
  } else if (title_bar_rect().contains(p)) {
    drag_.start(*this, *event);
  } else {
    QDialog::mousePressEvent(event);
  }
}

void c_dialog_base::mouseMoveEvent(QMouseEvent* event) {
  if (!drag_.follow(*this, *event)) QDialog::mouseMoveEvent(event);
}

void c_dialog_base::mouseReleaseEvent(QMouseEvent* event) {
  drag_.finish(*event);
  QDialog::mouseReleaseEvent(event);
}
