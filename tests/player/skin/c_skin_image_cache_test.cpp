#include "skin/c_skin_image_cache.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace {

// Writes a one-colour picture and sets its modification time, as a copy or a download
// would change it.
void write_picture(const QString& path, QColor colour, const QDateTime& modified, int size = 4) {
  QImage image(size, size, QImage::Format_RGB32);
  image.fill(colour);
  ASSERT_TRUE(image.save(path, "BMP"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

TEST(c_skin_image_cache, reads_a_file_again_only_when_it_changed) {
  QTemporaryDir dir;
  // A picture whose name does not tell its format, as the album picture.
  const QString path = dir.filePath("album.jpg");
  const QDateTime first(QDate(2026, 1, 1), QTime(10, 0));
  c_skin_image_cache& cache = c_skin_image_cache::instance();
  write_picture(path, Qt::red, first);
  EXPECT_EQ(cache.image(path, false).pixelColor(1, 1), QColor(Qt::red));

  // The same time and size: what was decoded before is given, not the file.
  write_picture(path, Qt::green, first);
  EXPECT_EQ(cache.image(path, false).pixelColor(1, 1), QColor(Qt::red));

  write_picture(path, Qt::blue, first.addSecs(1));
  EXPECT_EQ(cache.image(path, false).pixelColor(1, 1), QColor(Qt::blue));
  write_picture(path, Qt::yellow, first.addSecs(1), 6);
  EXPECT_EQ(cache.image(path, false).pixelColor(1, 1), QColor(Qt::yellow));

  QFile::remove(path);
  EXPECT_TRUE(cache.image(path, false).isNull());
}

TEST(c_skin_image_cache, keys_magenta_out_only_when_asked) {
  QTemporaryDir dir;
  const QString path = dir.filePath("key.bmp");
  write_picture(path, QColor(255, 0, 255), QDateTime::currentDateTime());
  c_skin_image_cache& cache = c_skin_image_cache::instance();
  EXPECT_EQ(cache.image(path, true).pixel(0, 0), 0u);
  EXPECT_EQ(cache.image(path, false).pixelColor(0, 0), QColor(255, 0, 255));
}

}  // namespace
