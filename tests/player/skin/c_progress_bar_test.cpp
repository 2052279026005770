#include "skin/c_progress_bar.h"

#include <gtest/gtest.h>

#include "skin/c_image_list.h"
#include "support/skin_test_support.h"

namespace {

class c_progress_bar_test : public testing::Test {
 protected:
  fresh_user user_;
};

TEST_F(c_progress_bar_test, lights_one_segment_per_sixtieth_over_the_background) {
  const QImage segment = c_image_list(151, 6, 10).image(0);
  const QImage trough = c_image_list(150, 359, 10).image(0);
  ASSERT_FALSE(segment.isNull());
  ASSERT_FALSE(trough.isNull());
  const QColor lit = segment.pixelColor(2, 5);
  ASSERT_NE(lit, trough.pixelColor(2, 5));

  struct {
    int percentage;
    int expected_percentage;
    int expected_segments;
  } rows[] = {{0, 0, 0},    {1, 1, 0},      {2, 2, 1},  {50, 50, 30},
              {99, 99, 59}, {100, 100, 60}, {-5, 0, 0}, {150, 100, 60}};
  QWidget parent;
  for (const auto& row : rows) {
    c_progress_bar bar(&parent);
    bar.set_percentage(row.percentage);
    EXPECT_EQ(bar.percentage(), row.expected_percentage);
    EXPECT_EQ(bar.lit_segments(), row.expected_segments);
    const QImage image = render(bar);
    int painted = 0;
    for (int i = 0; i < c_progress_bar::segment_count; ++i) {
      if (at(image, 6 * i + 2, 5) == lit) ++painted;
    }
    EXPECT_EQ(painted, row.expected_segments) << row.percentage << " %";
    // Past the lit segments the background's own pixels show.
    if (row.expected_segments < 59) {
      const int x = 6 * row.expected_segments + 2;
      EXPECT_EQ(at(image, x, 5), trough.pixelColor(x, 5)) << row.percentage << " %";
    }
  }
}

TEST_F(c_progress_bar_test, is_a_visible_child_with_its_control_id) {
  QWidget parent;
  c_progress_bar bar(&parent);
  EXPECT_FALSE(bar.isHidden());
  EXPECT_EQ(bar.parentWidget(), &parent);
  EXPECT_EQ(bar.property("control_id").toInt(), 1110);
  EXPECT_EQ(bar.size(), QSize(360, 10));
}

}  // namespace
