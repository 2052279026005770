#include "skin/c_image_list.h"

#include <QPainter>

#include "skin/skin_drawing.h"

c_image_list::c_image_list(int bitmap_id, int image_width, int image_height)
    : strip_(builtin_bitmap(bitmap_id)), image_width_(image_width), image_height_(image_height) {}

int c_image_list::count() const {
  if (strip_.isNull() || image_width_ <= 0) return 0;
  return strip_.width() / image_width_;
}

QImage c_image_list::image(int index) const {
  if (index < 0 || index >= count()) return {};
  return strip_.copy(index * image_width_, 0, image_width_, image_height_);
}

void c_image_list::draw(QPainter& painter, int index, QPoint at) const {
  if (index < 0 || index >= count()) return;
  painter.drawImage(at, strip_, QRect(index * image_width_, 0, image_width_, image_height_));
}
