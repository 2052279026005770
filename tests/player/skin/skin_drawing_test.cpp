#include "skin/skin_drawing.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QWidget>

#include "skin/c_mem_dc.h"
#include "support/qt_printers.h"
#include "support/skin_test_support.h"

namespace {

const QColor magenta(255, 0, 255);
const QColor red(200, 30, 30);
const QColor canvas_colour(10, 20, 30);

// A 4 x 3 image: red with a magenta first column.
QImage keyed_image() {
  QImage image = solid({4, 3}, red);
  for (int y = 0; y < 3; ++y) image.setPixelColor(0, y, magenta);
  return image;
}

class skin_drawing_test : public testing::Test {
 protected:
  void SetUp() override { skin_.add("playimg/keyed.bmp", keyed_image()); }

  fresh_user user_;
  scratch_skin skin_;
  QImage canvas_ = solid({20, 20}, canvas_colour);
};

TEST_F(skin_drawing_test, natural_size_draws_at_the_point_and_keys_out_magenta) {
  QPainter painter(&canvas_);
  QRect covered = draw_image(painter, "playimg\\keyed.bmp", QPoint(5, 6));
  painter.end();
  EXPECT_EQ(covered, QRect(5, 6, 4, 3));
  EXPECT_EQ(at(canvas_, 5, 6), canvas_colour);  // the magenta column let the canvas show
  EXPECT_EQ(at(canvas_, 6, 6), red);
  EXPECT_EQ(at(canvas_, 8, 8), red);
  EXPECT_EQ(at(canvas_, 9, 6), canvas_colour);
  EXPECT_EQ(at(canvas_, 6, 9), canvas_colour);
}

TEST_F(skin_drawing_test, natural_size_without_key_keeps_magenta) {
  QPainter painter(&canvas_);
  draw_image(painter, "playimg\\keyed.bmp", QPoint(0, 0), false);
  painter.end();
  EXPECT_EQ(at(canvas_, 0, 0), magenta);
}

TEST_F(skin_drawing_test, a_missing_file_draws_nothing_and_returns_an_empty_rectangle) {
  const QImage before = canvas_;
  QPainter painter(&canvas_);
  EXPECT_TRUE(draw_image(painter, "playimg\\absent.bmp", QPoint(2, 2)).isEmpty());
  draw_image_stretched(painter, "absent.bmp", QRect(0, 0, 20, 20));
  painter.end();
  EXPECT_EQ(canvas_, before);
}

TEST_F(skin_drawing_test, stretched_fills_the_rectangle_without_colour_key) {
  QPainter painter(&canvas_);
  draw_image_stretched(painter, "playimg\\keyed.bmp", QRect(0, 0, 16, 6));
  painter.end();
  EXPECT_EQ(at(canvas_, 1, 1), magenta);
  EXPECT_EQ(at(canvas_, 15, 5), red);
  EXPECT_EQ(at(canvas_, 16, 5), canvas_colour);
  EXPECT_EQ(at(canvas_, 15, 6), canvas_colour);
}

TEST_F(skin_drawing_test, whole_surface_stretches_with_colour_key) {
  QWidget window;
  window.resize(16, 6);
  QPainter painter(&canvas_);
  {
    c_mem_dc surface(&window, painter, QRect(), true);
    draw_image_whole(surface, "playimg\\keyed.bmp");
  }
  painter.end();
  EXPECT_EQ(at(canvas_, 1, 1), canvas_colour);
  EXPECT_EQ(at(canvas_, 15, 5), red);
  EXPECT_EQ(at(canvas_, 17, 5), canvas_colour);
}

TEST_F(skin_drawing_test, full_paths_are_drawn_without_the_skin_folder) {
  const std::string full = skin_.folder() + "/album.jpg";
  solid({3, 3}, QColor(0, 0, 250)).save(QString::fromStdString(full), "JPG", 100);
  QPainter painter(&canvas_);
  EXPECT_EQ(draw_image(painter, full, QPoint(1, 1)), QRect(1, 1, 3, 3));
  painter.end();
  EXPECT_LT(std::abs(at(canvas_, 2, 2).blue() - 250), 8);
}

TEST_F(skin_drawing_test, fonts_take_face_pixel_height_and_weight) {
  struct {
    QString face;
    int height;
    bool bold;
    int weight;
  } rows[] = {
      {"Tahoma", 13, false, QFont::Normal},
      {"Tahoma", 14, true, QFont::Bold},
      {"brenick 05_55", 10, false, QFont::Normal},
  };
  for (const auto& row : rows) {
    QFont font = create_font(row.face, row.height, row.bold);
    EXPECT_EQ(font.family(), row.face);
    EXPECT_EQ(font.pixelSize(), row.height);
    EXPECT_EQ(font.weight(), row.weight);
  }
}

TEST_F(skin_drawing_test, memory_surface_copies_over_or_replaces_the_background) {
  QWidget window;
  window.resize(10, 10);
  for (bool copy_background : {true, false}) {
    QImage target = solid({10, 10}, canvas_colour);
    target = target.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&target);
    {
      c_mem_dc surface(&window, painter, QRect(2, 2, 6, 6), copy_background);
      EXPECT_EQ(surface.rect(), QRect(2, 2, 6, 6));
      EXPECT_EQ(surface.painter().font().family(), QStringLiteral("Tahoma"));
      EXPECT_EQ(surface.painter().font().pixelSize(), 13);
      EXPECT_EQ(surface.painter().backgroundMode(), Qt::TransparentMode);
      surface.painter().fillRect(QRect(4, 4, 2, 2), red);  // window coordinates
    }
    painter.end();
    EXPECT_EQ(at(target, 4, 4), red);
    EXPECT_EQ(at(target, 1, 1), canvas_colour);  // outside the surface: untouched
    // Inside the surface where nothing was drawn: the old pixels stay only when copied.
    EXPECT_EQ(at(target, 2, 2) == canvas_colour, copy_background);
  }
}

TEST_F(skin_drawing_test, builtin_bitmaps_have_their_sizes) {
  struct {
    int id;
    QSize size;
  } rows[] = {{148, {40, 20}}, {150, {359, 10}}, {151, {6, 10}}, {160, {16, 16}}, {162, {160, 16}}};
  for (const auto& row : rows) EXPECT_EQ(builtin_bitmap(row.id).size(), row.size) << row.id;
  EXPECT_TRUE(builtin_bitmap(999).isNull());
}

TEST_F(skin_drawing_test, the_program_icon_is_bitmap_160_with_transparent_corners) {
  const QImage icon = program_icon().pixmap(16, 16).toImage();
  ASSERT_EQ(icon.size(), QSize(16, 16));
  EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
  EXPECT_EQ(QColor(icon.pixel(8, 1)), QColor(27, 22, 41));
}

}  // namespace
