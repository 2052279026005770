// The two-tab panel: tabs remembered and switched, the lists it hands out, where it
// floats, the hand cursor, and what it and its rows look like (written to build/screens
// as a picture to look at).
#include <QDir>
#include <QTest>

#include "common/c_config_store.h"
#include "common/config_entries.h"
#include "common/program_folder.h"
#include "play_list_fixture.h"
#include "playlists/c_play_list_delegate.h"
#include "skin/skin_drawing.h"
#include "support/running_service.h"
#include "support/skin_test_support.h"

namespace {

class play_list_panel_test : public play_list_fixture {
 protected:
  void SetUp() override {
    set_program_folder(MORVANE_APP_DIR);
    play_list_fixture::SetUp();
  }
  void TearDown() override {
    play_list_fixture::TearDown();
    set_program_folder({});
  }
  void load_both() {
    panel_->load_lists();
    ASSERT_TRUE(wait_until([&] { return !list(0).loading() && !list(1).loading(); }, 20000));
  }
  void click(QPoint at) { QTest::mouseClick(panel_.get(), Qt::LeftButton, {}, at); }
};

TEST_F(play_list_panel_test, the_stored_tab_is_shown_after_the_lists_load) {
  for (int stored : {1, 0}) {
    c_config_store::write_int(config_entries::current_show_id, stored);
    panel_ = std::make_unique<c_media_player_play_list>();
    panel_->create(nullptr);
    EXPECT_TRUE(list(0).isHidden() && list(1).isHidden()) << "hidden until the first load";
    load_both();
    EXPECT_EQ(panel_->shown_tab(), stored);
    EXPECT_EQ(list(1).isHidden(), stored == 0);
    EXPECT_EQ(list(0).isHidden(), stored == 1);
    EXPECT_EQ(&panel_->shown_list(), &list(stored));
  }
}

TEST_F(play_list_panel_test, clicking_the_shown_tab_changes_and_writes_nothing) {
  load_both();
  const QPoint tab_0 = c_media_player_play_list::tab_0_rect.center();
  const QPoint tab_1 = c_media_player_play_list::tab_1_rect.center();
  QSettings(QSettings::NativeFormat, QSettings::UserScope, "morvane", "morvane")
      .remove("morvane.config/n_current_show_id");
  click(tab_0);
  EXPECT_EQ(c_config_store::read_int(config_entries::current_show_id, -7), -7);
  click(tab_1);
  EXPECT_EQ(config_entries::read_current_show_id(), 1);
  EXPECT_FALSE(list(1).isHidden());
  EXPECT_TRUE(list(0).isHidden());
  click(tab_0);
  EXPECT_EQ(config_entries::read_current_show_id(), 0);
  EXPECT_FALSE(list(0).isHidden());
  click(QPoint(300, 15));
  EXPECT_EQ(panel_->shown_tab(), 0);
}

TEST_F(play_list_panel_test, lists_by_number_position_visibility_and_cursor) {
  EXPECT_EQ(&panel_->list(0), &list(0));
  EXPECT_EQ(&panel_->list(5), &panel_->list(1));
  EXPECT_EQ(&panel_->list(-1), &panel_->list(1));
  EXPECT_EQ(panel_->playing_list(), nullptr);

  for (QPoint main_window : {QPoint(0, 0), QPoint(200, 150), QPoint(-40, 7)}) {
    panel_->follow_main_window(main_window);
    EXPECT_EQ(panel_->geometry(), QRect(main_window + QPoint(93, 124), QSize(385, 406)));
  }
  panel_->toggle_visible();
  EXPECT_TRUE(panel_->isVisible());
  panel_->toggle_visible();
  EXPECT_FALSE(panel_->isVisible());

  struct {
    QPoint at;
    Qt::CursorShape shape;
  } rows[] = {{c_media_player_play_list::tab_1_rect.center(), Qt::PointingHandCursor},
              {c_media_player_play_list::tab_0_rect.center(), Qt::ArrowCursor},
              {QPoint(300, 15), Qt::ArrowCursor}};
  for (const auto& row : rows) {
    QTest::mouseMove(panel_.get(), row.at);
    QMouseEvent move(QEvent::MouseMove, row.at, panel_->mapToGlobal(row.at), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(panel_.get(), &move);
    EXPECT_EQ(panel_->cursor().shape(), row.shape) << row.at.x() << "," << row.at.y();
  }
}

// Both tabs, a playing marker on the current row, a selected row, the stripes: checked by
// pixel and written out as a picture.
TEST_F(play_list_panel_test, painting_of_the_panel_and_its_rows) {
  running_service service;
  service.point_player_here();
  host_.db_.execute(
      play_list_sql::insert_row(0, "Morning Tide", "晨潮", "sea/morning_tide.wma", "a&vid=1"));
  host_.db_.execute(play_list_sql::insert_row(0, "Harbour Lights", "港口灯火",
                                              "sea/harbour_lights.mp3", "no album"));
  fill_table(0, 12);
  c_config_store::write_int(config_entries::current_item_index(0), 1);
  load_both();
  list().select_rows({3});
  ASSERT_TRUE(wait_until(
      [&] {
        for (int row = 0; row < list().count(); ++row) {
          if (list().item(row).album_resolved == 0) return false;
        }
        return true;
      },
      20000));
  panel_->resize(385, 406);
  const QImage shot = render_window(*panel_);
  QDir().mkpath(MORVANE_SCREENS_DIR);
  ASSERT_TRUE(shot.save(QString(MORVANE_SCREENS_DIR) + "/play_list_panel.png"));

  const QColor line(173, 164, 191);
  EXPECT_EQ(at(shot, 0, 0), line);
  EXPECT_EQ(at(shot, 384, 405), line);
  EXPECT_EQ(at(shot, 200, 31), line) << "base line under the tabs";
  EXPECT_EQ(at(shot, 300, 15), QColor(Qt::white));
  EXPECT_EQ(at(shot, 100, 10), QColor(Qt::white)) << "the tab not shown is white";
  const QImage title = load_skin_image("playimg\\playListTitle.bmp", false);
  ASSERT_FALSE(title.isNull());
  EXPECT_NE(
      count_colour(shot, c_media_player_play_list::tab_0_rect, QColor(Qt::white)),
      c_media_player_play_list::tab_0_rect.width() * c_media_player_play_list::tab_0_rect.height())
      << "the shown tab carries the skin picture";

  auto row_y = [](int row) { return 32 + row * 21 + 10; };
  EXPECT_EQ(at(shot, 375, row_y(0)), c_play_list_delegate::even_background);
  EXPECT_EQ(at(shot, 375, row_y(2)), c_play_list_delegate::even_background);
  EXPECT_EQ(at(shot, 375, row_y(3)), c_play_list_delegate::selected_background);
  EXPECT_EQ(at(shot, 375, row_y(4)), c_play_list_delegate::even_background);
  EXPECT_EQ(at(shot, 375, row_y(5)), c_play_list_delegate::odd_background);
  // Row 1 is current in the playing list: the marker instead of its number.
  const QImage marker = builtin_bitmap(148).copy(0, 0, 20, 20);
  int opaque = 0;
  int same = 0;
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 18; ++x) {
      if (marker.pixelColor(x, y).alpha() != 255) continue;
      ++opaque;
      if (marker.pixelColor(x, y) == at(shot, 1 + x, 32 + 21 + y)) ++same;
    }
  }
  EXPECT_GT(opaque, 10);
  EXPECT_EQ(same, opaque) << "playing marker drawn on the current row";
  EXPECT_GT(count_colour(shot, QRect(20, 32 + 21, 200, 21), c_play_list_delegate::current_text), 0);
  EXPECT_GT(
      count_colour(shot, QRect(20, 32 + 3 * 21, 200, 21), c_play_list_delegate::selected_text), 0);
  EXPECT_EQ(at(shot, 200, 32 + 14 * 21 + 30), QColor(Qt::white)) << "white below the rows";
}

}  // namespace
