#pragma once

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>
#include <ostream>
#include <string>

#include "common/program_folder.h"

inline void PrintTo(const QColor& c, std::ostream* out) {
  *out << "RGB(" << c.red() << ", " << c.green() << ", " << c.blue() << ")";
}

// Every skin test starts as a fresh user (nothing stored) with the program folder that
// the build produced, where the generated murrey skin and the pixel font live.
class fresh_user {
 public:
  fresh_user() {
    clear_settings();
    set_program_folder(MORVANE_APP_DIR);
  }
  ~fresh_user() {
    clear_settings();
    set_program_folder({});
  }

  static void clear_settings() {
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, "morvane", "morvane");
    settings.clear();
    settings.sync();
  }
};

// A program folder of the test's own with a skin "murrey" of a few known images, so
// pixels can be checked against exactly what was put there.
class scratch_skin {
 public:
  scratch_skin() { set_program_folder(dir_.path().toStdString()); }
  ~scratch_skin() { set_program_folder(MORVANE_APP_DIR); }

  std::string folder() const { return dir_.path().toStdString(); }

  // Saves a BMP under pics/murrey/ (name may contain a sub-folder with '/').
  void add(const std::string& name, const QImage& image) const {
    const QString path = dir_.path() + "/pics/murrey/" + QString::fromStdString(name);
    QDir().mkpath(QFileInfo(path).path());
    image.convertToFormat(QImage::Format_RGB888).save(path, "BMP");
  }

 private:
  QTemporaryDir dir_;
};

inline QImage solid(QSize size, QColor colour) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

// What the widget paints, over a background of `under` (the parent's pixels).
inline QImage render(QWidget& widget, QColor under = QColor(10, 200, 10)) {
  QImage image(widget.size(), QImage::Format_RGB32);
  image.fill(under);
  widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  return image;
}

// What a window shows, its own background included.
inline QImage render_window(QWidget& window) {
  QImage image(window.size(), QImage::Format_RGB32);
  image.fill(QColor(10, 200, 10));
  window.render(&image);
  return image;
}

inline QColor at(const QImage& image, int x, int y) {
  return QColor(image.pixel(x, y));
}

// Number of pixels of exactly this colour inside rect.
inline int count_colour(const QImage& image, const QRect& rect, QColor colour) {
  int count = 0;
  for (int y = rect.top(); y <= rect.bottom(); ++y) {
    for (int x = rect.left(); x <= rect.right(); ++x) {
      if (image.pixel(x, y) == colour.rgb()) ++count;
    }
  }
  return count;
}
