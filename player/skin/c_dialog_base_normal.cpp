#include "skin/c_dialog_base_normal.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "skin/c_mem_dc.h"
#include "skin/skin_drawing.h"
#include "skin/skin_geometry.h"

namespace {

constexpr int title_bottom = 25;
constexpr int title_text_inset = 9;
// The right end of the title strip is left to the close image, not to dragging.
constexpr int close_area_width = 32;

}  // namespace

c_dialog_base_normal::c_dialog_base_normal(QWidget* parent)
    : QDialog(parent), title_font_(create_font(QStringLiteral("Tahoma"), 14, true)) {
  setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
}

void c_dialog_base_normal::showEvent(QShowEvent* event) {
  if (!initialised_) init_dialog();
  QDialog::showEvent(event);
}

void c_dialog_base_normal::set_anchor_window(QWidget* main_window) {
  anchor_window_ = main_window;
}

void c_dialog_base_normal::centre() {
  if (QWidget* owner = parentWidget()) {
    move(owner->mapToGlobal(owner->rect().center()) - rect().center());
    return;
  }
  QScreen* screen = anchor_window_ ? anchor_window_->screen() : QGuiApplication::primaryScreen();
  if (screen) move(screen->availableGeometry().center() - rect().center());
}

void c_dialog_base_normal::init_dialog() {
  initialised_ = true;
  centre();
  for (QLabel* label : findChildren<QLabel*>()) {
    QPalette white = label->palette();
    white.setColor(QPalette::Window, Qt::white);
    label->setPalette(white);
    label->setAutoFillBackground(true);
  }
}

// The client area's left and top are 0, its right and bottom the dialog's size.
QRect c_dialog_base_normal::title_rect() const {
  return ltrb(1, 1, width() - 1, title_bottom);
}

QRect c_dialog_base_normal::body_rect() const {
  return ltrb(1, title_bottom, width() - 1, height() - 1);
}

QRect c_dialog_base_normal::close_rect() const {
  return ltrb(width() - 17, 7, width() - 9, 16);
}

void c_dialog_base_normal::paintEvent(QPaintEvent*) {
  QPainter target(this);
  c_mem_dc surface(this, target, rect(), false);
  QPainter& painter = surface.painter();
  painter.fillRect(rect(), skin_colours::simple_background);
  painter.fillRect(title_rect(), skin_colours::simple_title_strip);
  painter.setFont(title_font_);
  painter.setPen(skin_colours::default_text);
  painter.drawText(title_rect().adjusted(title_text_inset, 0, 0, 0),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, windowTitle());
  draw_image_stretched(painter, "dialogTitleClose.bmp", close_rect());
  painter.fillRect(body_rect(), Qt::white);
}

bool c_dialog_base_normal::in_drag_area(QPoint p) const {
  return title_rect().adjusted(0, 0, -close_area_width, 0).contains(p);
}

void c_dialog_base_normal::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && in_drag_area(event->position().toPoint())) {
    drag_.start(*this, *event);
    return;
  }
  QDialog::mousePressEvent(event);
}

void c_dialog_base_normal::mouseMoveEvent(QMouseEvent* event) {
  if (!drag_.follow(*this, *event)) QDialog::mouseMoveEvent(event);
}

void c_dialog_base_normal::mouseReleaseEvent(QMouseEvent* event) {
  drag_.finish(*event);
  if (event->button() == Qt::LeftButton && close_rect().contains(event->position().toPoint())) {
    reject();
    return;
  }
  QDialog::mouseReleaseEvent(event);
}
