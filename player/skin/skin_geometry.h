#pragma once

#include <QColor>
#include <QRect>

// Rectangles in the player's layout tables are given as left, top, right, bottom with
// the right and bottom edges outside the rectangle.
inline QRect ltrb(int left, int top, int right, int bottom) {
  return QRect(left, top, right - left, bottom - top);
}

// The colours that the shared frames and controls paint with.
namespace skin_colours {
inline const QColor colour_key(255, 0, 255);
inline const QColor frame_border(27, 22, 41);
inline const QColor frame_title_text(197, 197, 197);
inline const QColor frame_separator(76, 71, 89);
inline const QColor simple_background(119, 109, 145);
inline const QColor simple_title_strip(223, 220, 229);
inline const QColor default_text(78, 73, 93);
inline const QColor button_kind2_text(75, 177, 48);
inline const QColor button_kind3_text(50, 50, 50);
inline const QColor button_outer_light(216, 216, 216);
inline const QColor button_outer_dark(167, 167, 167);
inline const QColor button_inner_light(255, 255, 255);
inline const QColor button_inner_dark(127, 127, 127);
inline const QColor button_background(255, 255, 255);
inline const QColor scroll_square(33, 44, 55);
}  // namespace skin_colours
