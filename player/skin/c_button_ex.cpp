#include "skin/c_button_ex.h"

#include <QMouseEvent>
#include <QPainter>

#include "skin/c_mem_dc.h"
#include "skin/skin_drawing.h"
#include "skin/skin_geometry.h"

namespace {

constexpr int check_image_size = 16;
constexpr int check_text_shift = 18;
constexpr int max_text_length = 259;

}  // namespace

c_button_ex::c_button_ex(QWidget* parent)
    : QAbstractButton(parent), check_images_(162, check_image_size, check_image_size) {}

c_button_ex::c_button_ex(int kind, const QString& caption, const QRect& rect, int control_id,
                         QWidget* parent)
    : c_button_ex(parent) {
  kind_ = kind;
  control_id_ = control_id;
  setText(caption);
  setGeometry(rect);
  setProperty("control_id", control_id);
}

void c_button_ex::set_images(const std::string& normal, const std::string& hover,
                             const std::string& pressed) {
  image_normal_ = normal;
  image_hover_ = hover;
  image_pressed_ = pressed;
  update();
}

void c_button_ex::set_check(int checked) {
  state_.checked = checked ? 1 : 0;
  update();
}

const std::string& c_button_ex::current_image() const {
  if (state_.pressed) return image_pressed_.empty() ? image_normal_ : image_pressed_;
  return state_.hover ? image_hover_ : image_normal_;
}

QColor c_button_ex::text_colour() const {
  switch (kind_) {
    case default_push:
      return skin_colours::button_kind2_text;
    case second_push:
      return skin_colours::button_kind3_text;
    default:
      return skin_colours::default_text;
  }
}

void c_button_ex::paintEvent(QPaintEvent*) {
  QPainter target(this);
  c_mem_dc surface(this, target, rect(), false);
  QPainter& painter = surface.painter();
  painter.fillRect(rect(), skin_colours::button_background);
  if (kind_ == check_item) {
    // The check mark sits level with the text, which is centred vertically.
    check_images_.draw(painter, state_.checked ? 0 : 1,
                       QPoint(0, (height() - check_image_size) / 2));
  } else {
    draw_3d_frame(painter, rect(), skin_colours::button_outer_light,
                  skin_colours::button_outer_dark);
    draw_3d_frame(painter, rect().adjusted(1, 1, -1, -1), skin_colours::button_inner_light,
                  skin_colours::button_inner_dark);
  }
  if (!current_image().empty()) draw_image(painter, current_image(), QPoint(0, 0));

  painter.setPen(text_colour());
  const QString caption = text().left(max_text_length);
  if (kind_ == check_item) {
    painter.drawText(rect().adjusted(check_text_shift, 0, 0, 0),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption);
  } else {
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, caption);
  }
}

void c_button_ex::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    state_.pressed = 1;
    update();
  }
  QAbstractButton::mousePressEvent(event);
}

void c_button_ex::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    state_.pressed = 0;
    update();
  }
  QAbstractButton::mouseReleaseEvent(event);
}

void c_button_ex::enterEvent(QEnterEvent* event) {
  state_.hover = 1;
  update();
  QAbstractButton::enterEvent(event);
}

void c_button_ex::leaveEvent(QEvent* event) {
  state_.hover = 0;
  update();
  QAbstractButton::leaveEvent(event);
}
