#pragma once

#include <QImage>
#include <QPoint>

class QPainter;

// A row of equally sized images cut from one built-in bitmap (the check marks, the row
// markers, the progress bar parts), drawn with magenta transparent.
class c_image_list {
 public:
  c_image_list(int bitmap_id, int image_width, int image_height);

  int count() const;
  QImage image(int index) const;
  // Draws image `index` with its top left at `at`; an index out of range draws nothing.
  void draw(QPainter& painter, int index, QPoint at) const;

 private:
  QImage strip_;
  int image_width_;
  int image_height_;
};
