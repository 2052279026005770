#include "skin/c_scroll_bar_ex.h"

#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextCursor>

#include "skin/c_scroll_text.h"
#include "support/skin_test_support.h"

namespace {

TEST(c_scroll_bar_ex_test, paints_only_its_dark_square) {
  const QColor under(10, 200, 10);
  c_scroll_bar_ex bar(Qt::Vertical);
  bar.resize(16, 100);
  const QImage image = render(bar, under);
  EXPECT_EQ(count_colour(image, QRect(1, 1, 10, 10), QColor(33, 44, 55)), 100);
  EXPECT_EQ(count_colour(image, image.rect(), QColor(33, 44, 55)), 100);
  EXPECT_EQ(count_colour(image, image.rect(), under), 16 * 100 - 100);
}

TEST(c_scroll_bar_ex_test, scroll_text_is_read_only_and_scrolls_with_the_skinned_bar) {
  c_scroll_text text;
  text.resize(200, 60);
  text.setPlainText(QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12"));
  EXPECT_TRUE(text.isReadOnly());
  ASSERT_NE(text.scroll_bar(), nullptr);
  EXPECT_EQ(text.verticalScrollBar(), text.scroll_bar());
  text.show();
  EXPECT_GT(text.scroll_bar()->maximum(), 0);
  text.scroll_bar()->setValue(text.scroll_bar()->maximum());
  EXPECT_GT(text.cursorForPosition(QPoint(4, 4)).blockNumber(), 0);  // the top line moved
}

}  // namespace
