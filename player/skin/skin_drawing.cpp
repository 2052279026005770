#include "skin/skin_drawing.h"

#include <QPainter>
#include <QPixmap>

#include "skin/c_mem_dc.h"
#include "skin/c_skin_image_cache.h"
#include "skin/skin_image_path.h"

QImage load_skin_image(const std::string& name_or_path, bool colour_key) {
  return c_skin_image_cache::instance().image(QString::fromStdString(image_file_for(name_or_path)),
                                              colour_key);
}

QRect draw_image(QPainter& painter, const std::string& name_or_path, QPoint at, bool colour_key) {
  QImage image = load_skin_image(name_or_path, colour_key);
  if (image.isNull()) return {};
  painter.drawImage(at, image);
  return QRect(at, image.size());
}

void draw_image_stretched(QPainter& painter, const std::string& name_or_path, const QRect& target) {
  QImage image = load_skin_image(name_or_path, false);
  if (image.isNull()) return;
  painter.drawImage(target, image);
}

void draw_image_whole(c_mem_dc& surface, const std::string& name_or_path) {
  QImage image = load_skin_image(name_or_path, true);
  if (image.isNull()) return;
  surface.painter().drawImage(surface.rect(), image);
}

QFont create_font(const QString& face, int height, bool bold) {
  QFont font(face);
  font.setPixelSize(height);
  font.setWeight(bold ? QFont::Bold : QFont::Normal);
  return font;
}

QImage builtin_bitmap(int id) {
  return c_skin_image_cache::instance().image(QStringLiteral(":/bitmaps/%1.bmp").arg(id), true);
}

QIcon program_icon() {
  return QIcon(QPixmap::fromImage(builtin_bitmap(160)));
}

void draw_3d_frame(QPainter& painter, const QRect& rect, const QColor& top_left,
                   const QColor& bottom_right) {
  if (rect.isEmpty()) return;
  const int l = rect.left(), t = rect.top(), w = rect.width(), h = rect.height();
  painter.fillRect(l, t, w - 1, 1, top_left);
  painter.fillRect(l, t, 1, h - 1, top_left);
  painter.fillRect(l + w - 1, t, 1, h, bottom_right);
  painter.fillRect(l, t + h - 1, w, 1, bottom_right);
}
