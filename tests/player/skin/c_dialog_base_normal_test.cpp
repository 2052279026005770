#include "skin/c_dialog_base_normal.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCursor>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalSpy>

#include "skin/skin_drawing.h"
#include "support/qt_printers.h"
#include "support/skin_test_support.h"

namespace {

const QColor background(119, 109, 145);
const QColor title_strip(223, 220, 229);
const QColor title_text(78, 73, 93);
const QColor white(255, 255, 255);

void mouse(QWidget& w, QEvent::Type type, QPoint local) {
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, QPointF(local), QPointF(w.mapToGlobal(local)), Qt::LeftButton, held,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(&w, &event);
}

class c_dialog_base_normal_test : public testing::Test {
 protected:
  c_dialog_base_normal_test() {
    dialog_.resize(300, 200);
    dialog_.setWindowTitle(QStringLiteral("HHHH"));
  }

  fresh_user user_;
  c_dialog_base_normal dialog_;
};

TEST_F(c_dialog_base_normal_test, title_strip_body_and_close_image_are_laid_out) {
  EXPECT_EQ(dialog_.title_rect(), QRect(1, 1, 298, 24));
  EXPECT_EQ(dialog_.body_rect(), QRect(1, 25, 298, 174));
  EXPECT_EQ(dialog_.close_rect(), QRect(283, 7, 8, 9));
  EXPECT_EQ(dialog_.title_font().pixelSize(), 14);
  EXPECT_TRUE(dialog_.title_font().bold());
}

TEST_F(c_dialog_base_normal_test, paints_background_title_strip_text_close_image_and_body) {
  const QImage image = render_window(dialog_);
  EXPECT_EQ(at(image, 0, 0), background);
  EXPECT_EQ(at(image, 0, 100), background);
  EXPECT_EQ(at(image, 299, 199), background);
  EXPECT_EQ(at(image, 200, 2), title_strip);
  EXPECT_EQ(at(image, 1, 24), title_strip);
  EXPECT_EQ(at(image, 1, 25), white);
  EXPECT_EQ(at(image, 150, 100), white);
  EXPECT_EQ(at(image, 298, 198), white);
  // The title, 9 px in from the strip's left edge, in its colour.
  EXPECT_GT(count_colour(image, QRect(10, 2, 60, 22), title_text), 0);
  EXPECT_EQ(count_colour(image, QRect(1, 1, 9, 24), title_text), 0);
  const QImage close = load_skin_image("dialogTitleClose.bmp", false);
  ASSERT_EQ(close.size(), QSize(8, 9));
  EXPECT_EQ(image.copy(283, 7, 8, 9), close.convertToFormat(QImage::Format_RGB32));
}

TEST_F(c_dialog_base_normal_test, without_its_close_image_the_rest_still_paints) {
  scratch_skin empty;
  const QImage image = render_window(dialog_);
  EXPECT_EQ(count_colour(image, QRect(283, 7, 8, 9), title_strip), 8 * 9);
  EXPECT_EQ(at(image, 0, 0), background);
  EXPECT_EQ(at(image, 150, 100), white);
  EXPECT_GT(count_colour(image, QRect(10, 2, 60, 22), title_text), 0);
}

TEST_F(c_dialog_base_normal_test, centres_on_its_parent_and_whitens_its_labels) {
  QWidget parent;
  parent.setGeometry(100, 100, 600, 400);
  parent.show();
  c_dialog_base_normal dialog(&parent);
  dialog.resize(300, 200);
  QLabel label(QStringLiteral("label"), &dialog);
  dialog.show();
  const QPoint offset = dialog.geometry().center() - parent.geometry().center();
  EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();
  EXPECT_TRUE(label.autoFillBackground());
  EXPECT_EQ(label.palette().color(QPalette::Window), QColor(Qt::white));
}

TEST_F(c_dialog_base_normal_test, without_a_parent_centres_on_the_main_window_screen) {
  QWidget main_window;
  main_window.setGeometry(10, 10, 200, 100);
  c_dialog_base_normal::set_anchor_window(&main_window);
  c_dialog_base_normal dialog;
  dialog.resize(300, 200);
  dialog.show();
  const QRect screen = main_window.screen()->availableGeometry();
  const QPoint offset = dialog.geometry().center() - screen.center();
  EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();
  c_dialog_base_normal::set_anchor_window(nullptr);
}

TEST_F(c_dialog_base_normal_test, is_dragged_by_the_title_strip_except_its_right_end) {
  dialog_.move(50, 50);
  dialog_.show();
  struct {
    QPoint press_at;
    bool moves;
  } rows[] = {{{20, 10}, true}, {{265, 10}, true}, {{270, 10}, false}, {{20, 40}, false}};
  for (const auto& row : rows) {
    const QPoint start = dialog_.pos();
    mouse(dialog_, QEvent::MouseButtonPress, row.press_at);
    const QPoint global = dialog_.mapToGlobal(row.press_at) + QPoint(15, 25);
    QMouseEvent drag(QEvent::MouseMove, QPointF(dialog_.mapFromGlobal(global)), QPointF(global),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&dialog_, &drag);
    mouse(dialog_, QEvent::MouseButtonRelease, dialog_.mapFromGlobal(global));
    EXPECT_EQ(dialog_.pos(), row.moves ? start + QPoint(15, 25) : start)
        << row.press_at.x() << "," << row.press_at.y();
  }
}

TEST_F(c_dialog_base_normal_test, releasing_on_the_close_image_cancels) {
  dialog_.show();
  QSignalSpy rejected(&dialog_, &QDialog::rejected);
  mouse(dialog_, QEvent::MouseButtonRelease, QPoint(150, 100));  // elsewhere: nothing
  EXPECT_EQ(rejected.count(), 0);
  mouse(dialog_, QEvent::MouseButtonPress, dialog_.close_rect().center());
  mouse(dialog_, QEvent::MouseButtonRelease, dialog_.close_rect().center());
  EXPECT_EQ(rejected.count(), 1);
  EXPECT_FALSE(dialog_.isVisible());
}

}  // namespace
