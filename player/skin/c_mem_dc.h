#pragma once

#include <QPainter>
#include <QPixmap>
#include <QRect>

class QWidget;

// An off-screen surface for flicker-free drawing of a skinned window. begin() makes a
// surface the size of the rectangle (an empty rectangle means the window's whole client
// area) with a transparent background mode and the font "Tahoma", 13 px, normal weight;
// the painter takes the window's own coordinates. end() copies the surface back onto
// the target and releases it.
//
// copy_background: the window's current pixels (what its parent painted below it) stay
// visible where the surface is not painted. Without it the surface replaces the pixels
// of the rectangle outright.
class c_mem_dc {
 public:
  c_mem_dc() = default;
  c_mem_dc(QWidget* window, QPainter& target, const QRect& rect, bool copy_background);
  ~c_mem_dc();
  c_mem_dc(const c_mem_dc&) = delete;
  c_mem_dc& operator=(const c_mem_dc&) = delete;

  void begin(QWidget* window, QPainter& target, const QRect& rect, bool copy_background);
  void end();

  QPainter& painter() { return painter_; }
  // The covered rectangle, in the window's coordinates.
  QRect rect() const { return rect_; }

 private:
  QPainter* target_ = nullptr;
  QRect rect_;
  bool copy_background_ = false;
  QPixmap surface_;
  QPainter painter_;
};
