#pragma once

#include <QFont>
#include <QIcon>
#include <QImage>
#include <QRect>
#include <string>

class QPainter;
class c_mem_dc;

// The drawing primitives every skinned window shares. Images are given as skin image
// names or full paths (see image_file_for); each file is decoded once and again whenever
// it changes on disk (c_skin_image_cache), so a changed skin shows at the next paint. A
// file that cannot be loaded draws nothing and is not an error.

// The image in the file, with magenta made transparent when colour_key is set; a null
// image when the file cannot be loaded.
QImage load_skin_image(const std::string& name_or_path, bool colour_key);

// Draws the image at its own size with its top left at `at`; returns the rectangle
// covered, empty when nothing was drawn.
QRect draw_image(QPainter& painter, const std::string& name_or_path, QPoint at,
                 bool colour_key = true);

// Draws the image stretched into target, without colour key.
void draw_image_stretched(QPainter& painter, const std::string& name_or_path, const QRect& target);

// Draws the image stretched over the whole surface, with colour key.
void draw_image_whole(c_mem_dc& surface, const std::string& name_or_path);

// A font by face name and pixel height (passed through unchanged), weight 700 when bold.
QFont create_font(const QString& face, int height, bool bold);

// A built-in bitmap of the program (148, 150, 151, 160, 162), with magenta transparent.
QImage builtin_bitmap(int id);

// The program's icon (built-in bitmap 160, 16 x 16) for windows and the tray.
QIcon program_icon();

// A 3-D frame one pixel wide: top and left edges in top_left, bottom and right edges
// in bottom_right.
void draw_3d_frame(QPainter& painter, const QRect& rect, const QColor& top_left,
                   const QColor& bottom_right);
