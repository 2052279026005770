#include "skin/c_static_ex.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCursor>
#include <QEnterEvent>

#include "skin/skin_drawing.h"
#include "support/skin_test_support.h"

namespace {

const QColor parent_colour(10, 200, 10);

// Leftmost and rightmost columns holding a pixel that is not the parent's colour.
std::pair<int, int> painted_columns(const QImage& image) {
  int first = image.width(), last = -1;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (at(image, x, y) != parent_colour) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
    }
  }
  return {first, last};
}

class c_static_ex_test : public testing::Test {
 protected:
  fresh_user user_;
};

TEST_F(c_static_ex_test, text_over_the_parent_in_its_colour) {
  c_static_ex label(QStringLiteral("HHHH"));
  label.resize(120, 20);
  label.set_text_colour(QColor(200, 0, 0));
  const QImage image = render(label, parent_colour);
  EXPECT_EQ(at(image, 119, 0), parent_colour);  // the parent shows through
  auto [first, last] = painted_columns(image);
  EXPECT_LT(first, 3);
  EXPECT_GT(last, first);
  EXPECT_GT(count_colour(image, image.rect(), QColor(200, 0, 0)), 0);
}

TEST_F(c_static_ex_test, the_icon_comes_first_and_the_text_five_pixels_after_it) {
  scratch_skin skin;
  skin.add("icon.bmp", solid({12, 12}, QColor(0, 0, 200)));
  c_static_ex label(QStringLiteral("HHHH"));
  label.resize(120, 20);
  label.set_text_colour(QColor(200, 0, 0));
  label.set_icon_image("icon.bmp");
  const QImage image = render(label, parent_colour);
  EXPECT_EQ(at(image, 0, 0), QColor(0, 0, 200));
  EXPECT_EQ(at(image, 11, 11), QColor(0, 0, 200));
  int first_text = image.width();
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 12; x < image.width(); ++x) {
      if (at(image, x, y) != parent_colour) first_text = std::min(first_text, x);
    }
  }
  EXPECT_GE(first_text, 12 + c_static_ex::icon_gap);
  EXPECT_LT(first_text, 12 + c_static_ex::icon_gap + 3);

  // Without its icon file the label still writes its text, from the left edge.
  label.set_icon_image("absent.bmp");
  EXPECT_LT(painted_columns(render(label, parent_colour)).first, 3);
}

TEST_F(c_static_ex_test, its_own_font_changes_the_text_and_hover_follows_the_cursor) {
  c_static_ex label(QStringLiteral("HHHH"));
  label.resize(200, 30);
  const QImage small = render(label, parent_colour);
  label.set_font(create_font(QStringLiteral("DejaVu Sans"), 24, true));
  const QImage large = render(label, parent_colour);
  EXPECT_GT(painted_columns(large).second, painted_columns(small).second);

  QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
  QCoreApplication::sendEvent(&label, &enter);
  EXPECT_EQ(label.hover(), 1);
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(&label, &leave);
  EXPECT_EQ(label.hover(), 0);
}

}  // namespace
