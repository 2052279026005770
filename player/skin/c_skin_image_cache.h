#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>
#include <map>
#include <mutex>
#include <utility>

// Decoded skin images by file, each checked against the file's modification time and
// size at every use: an unchanged file is decoded once, a changed one (a new skin, the
// album picture just downloaded) shows at the next paint.
//
// Threads: any; the table is guarded by a mutex.
class c_skin_image_cache {
 public:
  static c_skin_image_cache& instance();

  // The image in the file (decided by its content), with magenta made transparent when
  // colour_key is set; a null image when the file cannot be read.
  QImage image(const QString& path, bool colour_key);
  // Off, every call reads the file again (to measure what the cache saves).
  void set_enabled(bool enabled);

 private:
  struct entry {
    QDateTime modified;
    qint64 size = -1;
    QImage image;
  };

  static QImage read(const QString& path, bool colour_key);

  std::mutex mutex_;
  std::map<std::pair<QString, bool>, entry> entries_;
  bool enabled_ = true;
};
