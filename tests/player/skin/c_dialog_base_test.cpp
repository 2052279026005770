#include "skin/c_dialog_base.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCursor>
#include <QMouseEvent>

#include "skin/i_tray_window.h"
#include "skin/skin_drawing.h"
#include "support/qt_printers.h"
#include "support/skin_test_support.h"

namespace {

const QColor border(27, 22, 41);
const QColor separator(76, 71, 89);

// Stands in for the notification-area window, which belongs to the tray and is not
// part of the skin; the frame only needs something to ask for the menu.
class counting_tray_window : public i_tray_window {
 public:
  void show_tray_menu() override { ++menus_shown; }
  int menus_shown = 0;
};

void press(QWidget& w, QPoint local, QEvent::Type type = QEvent::MouseButtonPress) {
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, QPointF(local), QPointF(w.mapToGlobal(local)), Qt::LeftButton, held,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(&w, &event);
}

// A move of the mouse to `global`, as the pressed title bar sees it.
void move_to(QWidget& w, QPoint global) {
  QMouseEvent event(QEvent::MouseMove, QPointF(w.mapFromGlobal(global)), QPointF(global),
                    Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&w, &event);
}

class c_dialog_base_test : public testing::Test {
 protected:
  c_dialog_base_test() { dialog_.resize(300, 120); }

  fresh_user user_;
  c_dialog_base dialog_;
};

TEST_F(c_dialog_base_test, title_buttons_and_client_area_sit_where_the_frame_says) {
  EXPECT_EQ(dialog_.title_bar_rect(), QRect(0, 0, 300, 22));
  EXPECT_EQ(dialog_.close_rect(), QRect(268, 3, 16, 16));
  EXPECT_EQ(dialog_.minimise_rect(), QRect(249, 3, 16, 16));
  EXPECT_EQ(dialog_.more_rect(), QRect(226, 3, 16, 16));
  EXPECT_EQ(dialog_.contentsRect(), QRect(5, 22, 290, 93));
  EXPECT_TRUE(dialog_.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(dialog_.title_font().pixelSize(), 13);
  EXPECT_TRUE(dialog_.title_font().bold());
}

TEST_F(c_dialog_base_test, paints_border_title_images_and_separator) {
  const QImage image = render_window(dialog_);
  EXPECT_EQ(at(image, 1, 60), border);
  EXPECT_EQ(at(image, 298, 60), border);
  EXPECT_EQ(at(image, 150, 118), border);
  EXPECT_EQ(at(image, 150, 60), QColor(Qt::white));  // client area
  EXPECT_EQ(at(image, 245, 10), separator);

  struct {
    std::string name;
    QPoint in_dialog;
    QPoint in_image;
  } rows[] = {
      {"title.bmp", {150, 10}, {32, 10}},
      {"titletext.bmp", {20, 8}, {16, 5}},
      {"close.bmp", {276, 11}, {8, 8}},
      {"go.to.shell.notify.bmp", {257, 15}, {8, 12}},
      {"systemButtonMore.bmp", {234, 11}, {8, 8}},
  };
  for (const auto& row : rows) {
    const QImage skin = load_skin_image(row.name, false);
    ASSERT_FALSE(skin.isNull()) << row.name;
    EXPECT_EQ(at(image, row.in_dialog.x(), row.in_dialog.y()), skin.pixelColor(row.in_image))
        << row.name;
  }
}

TEST_F(c_dialog_base_test, without_skin_files_the_frame_still_paints) {
  scratch_skin empty;
  const QImage image = render_window(dialog_);
  EXPECT_EQ(at(image, 150, 10), border);
  EXPECT_EQ(at(image, 276, 11), border);
  EXPECT_EQ(at(image, 245, 10), separator);
  EXPECT_EQ(at(image, 1, 60), border);
  EXPECT_EQ(at(image, 150, 60), QColor(Qt::white));
}

TEST_F(c_dialog_base_test, title_buttons_close_minimise_and_ask_the_tray_for_its_menu) {
  counting_tray_window tray;
  dialog_.show();
  press(dialog_, dialog_.more_rect().center());  // no tray window yet: nothing happens
  dialog_.set_tray_window(&tray);
  press(dialog_, dialog_.more_rect().center());
  EXPECT_EQ(tray.menus_shown, 1);
  EXPECT_TRUE(dialog_.isVisible());

  press(dialog_, dialog_.minimise_rect().center());
  EXPECT_TRUE(dialog_.isMinimized());
  dialog_.showNormal();

  press(dialog_, dialog_.close_rect().center());
  EXPECT_FALSE(dialog_.isVisible());
  EXPECT_EQ(dialog_.result(), QDialog::Rejected);
  EXPECT_EQ(tray.menus_shown, 1);
}

TEST_F(c_dialog_base_test, is_dragged_by_its_title_bar_only) {
  dialog_.move(100, 100);
  dialog_.show();
  const QPoint start = dialog_.pos();
  press(dialog_, QPoint(100, 10));
  move_to(dialog_, dialog_.mapToGlobal(QPoint(100, 10)) + QPoint(30, 20));
  press(dialog_, dialog_.mapFromGlobal(QCursor::pos()), QEvent::MouseButtonRelease);
  EXPECT_EQ(dialog_.pos(), start + QPoint(30, 20));

  const QPoint after = dialog_.pos();
  press(dialog_, QPoint(100, 60));  // in the client area
  move_to(dialog_, dialog_.mapToGlobal(QPoint(100, 60)) + QPoint(30, 20));
  EXPECT_EQ(dialog_.pos(), after);
}

}  // namespace
