#include "skin/c_skin_image_cache.h"

#include <QFileInfo>
#include <QImageReader>

namespace {

constexpr QRgb magenta = 0xFFFF00FF;

QImage with_colour_key(QImage image) {
  image = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if (line[x] == magenta) line[x] = 0;
    }
  }
  return image;
}

}  // namespace

c_skin_image_cache& c_skin_image_cache::instance() {
  static c_skin_image_cache cache;
  return cache;
}

QImage c_skin_image_cache::read(const QString& path, bool colour_key) {
  // By content: a downloaded picture's name need not match its format (album.jpg).
  QImageReader reader(path);
  reader.setDecideFormatFromContent(true);
  QImage image = reader.read();
  return image.isNull() || !colour_key ? image : with_colour_key(image);
}

QImage c_skin_image_cache::image(const QString& path, bool colour_key) {
  const QFileInfo file(path);
  const QDateTime modified = file.lastModified();
  const qint64 size = file.exists() ? file.size() : -1;
  std::lock_guard lock(mutex_);
  if (!enabled_) return read(path, colour_key);
  entry& known = entries_[{path, colour_key}];
  if (known.size != size || known.modified != modified || size < 0) {
    known = {modified, size, read(path, colour_key)};
  }
  return known.image;
}

void c_skin_image_cache::set_enabled(bool enabled) {
  std::lock_guard lock(mutex_);
  enabled_ = enabled;
  entries_.clear();
}
