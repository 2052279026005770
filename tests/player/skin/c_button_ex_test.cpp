#include "skin/c_button_ex.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>

#include "skin/c_image_list.h"
#include "support/skin_test_support.h"

namespace {

const QColor white(255, 255, 255);

void enter(QWidget& w) {
  QEnterEvent event(QPointF(3, 3), QPointF(3, 3), QPointF(3, 3));
  QCoreApplication::sendEvent(&w, &event);
}

void leave(QWidget& w) {
  QEvent event(QEvent::Leave);
  QCoreApplication::sendEvent(&w, &event);
}

void mouse(QWidget& w, QEvent::Type type) {
  const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
  QMouseEvent event(type, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton, held, Qt::NoModifier);
  QCoreApplication::sendEvent(&w, &event);
}

// How far the nearest text pixel is from colour (sum of channel differences): the text
// is antialiased, but the cores of its strokes carry the pen colour.
int text_colour_distance(const QImage& image, const QRect& area, QColor colour) {
  int best = 3 * 255;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      QColor c = at(image, x, y);
      best =
          std::min(best, std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                             std::abs(c.blue() - colour.blue()));
    }
  }
  return best;
}

class c_button_ex_test : public testing::Test {
 protected:
  fresh_user user_;
};

TEST_F(c_button_ex_test, push_buttons_paint_two_3d_frames_and_their_text_colour) {
  struct {
    int kind;
    QColor text;
  } rows[] = {{2, QColor(75, 177, 48)}, {3, QColor(50, 50, 50)}};
  for (const auto& row : rows) {
    c_button_ex button(row.kind, QStringLiteral("HHHH"), QRect(0, 0, 80, 30), 9540, nullptr);
    const QImage image = render(button);
    EXPECT_EQ(at(image, 0, 0), QColor(216, 216, 216));  // outer, top-left
    EXPECT_EQ(at(image, 40, 0), QColor(216, 216, 216));
    EXPECT_EQ(at(image, 0, 15), QColor(216, 216, 216));
    EXPECT_EQ(at(image, 79, 15), QColor(167, 167, 167));  // outer, bottom-right
    EXPECT_EQ(at(image, 40, 29), QColor(167, 167, 167));
    EXPECT_EQ(at(image, 1, 1), white);  // inner, top-left
    EXPECT_EQ(at(image, 40, 1), white);
    EXPECT_EQ(at(image, 78, 15), QColor(127, 127, 127));  // inner, bottom-right
    EXPECT_EQ(at(image, 40, 28), QColor(127, 127, 127));
    EXPECT_EQ(at(image, 4, 4), white);  // background
    // The caption, centred both ways, is written in the kind's colour.
    const QRect middle(20, 8, 40, 14);
    EXPECT_LE(text_colour_distance(image, middle, row.text), 12) << "kind " << row.kind;
    EXPECT_EQ(count_colour(image, QRect(2, 2, 76, 5), white), 76 * 5);
  }
}

TEST_F(c_button_ex_test, check_items_show_check_image_0_when_checked_and_1_otherwise) {
  const c_image_list marks(162, 16, 16);
  ASSERT_EQ(marks.count(), 10);
  ASSERT_NE(marks.image(0), marks.image(1));
  c_button_ex button(1, QStringLiteral("退出程序"), QRect(0, 0, 200, 26), 9511, nullptr);
  for (int checked : {1, 0}) {
    button.set_check(checked);
    EXPECT_EQ(button.state().checked, checked);
    const QImage image = render(button);
    // The mark on the white background, level with the vertically centred text.
    QImage expected = solid({16, 16}, white);
    QPainter painter(&expected);
    marks.draw(painter, checked ? 0 : 1, QPoint(0, 0));
    painter.end();
    EXPECT_EQ(image.copy(0, 5, 16, 16), expected) << "checked " << checked;
    EXPECT_LE(text_colour_distance(image, QRect(18, 0, 100, 26), QColor(78, 73, 93)), 12);
    EXPECT_EQ(at(image, 199, 0), white);  // no frame around check items
  }
}

TEST_F(c_button_ex_test, the_image_follows_hover_and_pressed) {
  scratch_skin skin;
  skin.add("n.bmp", solid({10, 10}, QColor(200, 0, 0)));
  skin.add("h.bmp", solid({10, 10}, QColor(0, 0, 200)));
  skin.add("p.bmp", solid({10, 10}, QColor(200, 200, 0)));
  struct {
    std::string pressed_image;
    bool hover;
    bool pressed;
    QColor expected;
  } rows[] = {
      {"p.bmp", false, false, QColor(200, 0, 0)},  {"p.bmp", true, false, QColor(0, 0, 200)},
      {"p.bmp", true, true, QColor(200, 200, 0)},  {"", true, true, QColor(200, 0, 0)},
      {"p.bmp", false, true, QColor(200, 200, 0)},
  };
  for (const auto& row : rows) {
    c_button_ex button(2, {}, QRect(0, 0, 18, 19), 384, nullptr);
    button.set_images("n.bmp", "h.bmp", row.pressed_image);
    if (row.hover) enter(button);
    if (row.pressed) mouse(button, QEvent::MouseButtonPress);
    EXPECT_EQ(button.state().hover, row.hover ? 1 : 0);
    EXPECT_EQ(button.state().pressed, row.pressed ? 1 : 0);
    const QImage image = render(button);
    EXPECT_EQ(at(image, 5, 5), row.expected) << row.pressed_image << row.hover << row.pressed;
    EXPECT_EQ(at(image, 0, 0), QColor(row.expected));  // drawn at (0,0), over the frame
    EXPECT_EQ(at(image, 14, 14), white);               // beyond the image: background
  }
}

TEST_F(c_button_ex_test, leaving_and_releasing_clear_the_states_and_a_click_is_reported) {
  c_button_ex button(2, QStringLiteral("确定"), QRect(0, 0, 60, 20), 9540, nullptr);
  QSignalSpy clicks(&button, &QAbstractButton::clicked);
  enter(button);
  mouse(button, QEvent::MouseButtonPress);
  EXPECT_EQ(button.state().pressed, 1);
  mouse(button, QEvent::MouseButtonRelease);
  EXPECT_EQ(button.state().pressed, 0);
  EXPECT_EQ(clicks.count(), 1);
  leave(button);
  EXPECT_EQ(button.state().hover, 0);
  EXPECT_EQ(button.control_id(), 9540);
  EXPECT_EQ(button.property("control_id").toInt(), 9540);
}

TEST_F(c_button_ex_test, a_missing_image_leaves_the_rest_of_the_button_painted) {
  scratch_skin skin;  // holds none of the images below
  c_button_ex button(2, QStringLiteral("HHHH"), QRect(0, 0, 80, 30), 1, nullptr);
  button.set_images("playimg\\play.bmp", "playimg\\play.over.bmp", "");
  const QImage image = render(button);
  EXPECT_EQ(at(image, 0, 0), QColor(216, 216, 216));
  EXPECT_EQ(at(image, 5, 5), white);
  EXPECT_LE(text_colour_distance(image, QRect(20, 8, 40, 14), QColor(75, 177, 48)), 12);
}

TEST_F(c_button_ex_test, a_button_made_without_a_kind_is_a_default_push_button) {
  c_button_ex button;
  EXPECT_EQ(button.kind(), c_button_ex::default_push);
  EXPECT_EQ(button.state().checked, 0);
}

TEST_F(c_button_ex_test, the_skin_images_of_the_murrey_skin_show_on_the_transport_buttons) {
  c_button_ex play(2, {}, QRect(0, 0, 32, 33), 388, nullptr);
  play.set_images("playimg\\play.bmp", "playimg\\play.over.bmp", "playimg\\play_PUSH.bmp");
  const QImage normal = render(play);
  enter(play);
  const QImage hover = render(play);
  mouse(play, QEvent::MouseButtonPress);
  const QImage pressed = render(play);
  EXPECT_NE(normal, hover);
  EXPECT_NE(hover, pressed);
  // The round button's corners are magenta in the file: keyed out, the frame shows.
  EXPECT_EQ(at(normal, 0, 0), QColor(216, 216, 216));
  EXPECT_EQ(count_colour(normal, normal.rect(), QColor(255, 0, 255)), 0);
}

}  // namespace
