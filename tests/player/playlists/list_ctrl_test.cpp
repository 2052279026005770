// The play list control over a real database file: stepping, restoring, deleting, the
// web-page additions, moves, drag and drop, sending between lists and the save.
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "common/c_config_store.h"
#include "common/config_entries.h"
#include "play_list_fixture.h"
#include "service/service_endpoints.h"

namespace {

const std::string rs = "``````";
const std::string fs = "||||||";

std::string record(const std::string& english, const std::string& chinese, const std::string& url,
                   const std::string& album = "album.aspx?&vid=1") {
  return english + fs + chinese + fs + url + fs + album;
}

using list_ctrl_test = play_list_fixture;

TEST_F(list_ctrl_test, steps_wrap_round_both_ways) {
  fill_table(0, 10);
  c_config_store::write_int(config_entries::current_item_index(0), 9);
  load();
  ASSERT_EQ(list().current_index(), 9);
  ASSERT_EQ(player_.played.size(), 1u) << "the playing list resumes after its load";
  EXPECT_EQ(player_.played[0].stream_url, get_service_url(3) + "/m/9.wma");
  EXPECT_EQ(player_.played[0].second_title, "c9");
  EXPECT_EQ(player_.played[0].album_text, "album.aspx?&vid=1");

  struct {
    int mode;
    int expected;
  } steps[] = {{1, 0}, {0, 9}, {0, 8}, {1, 9}, {2, 9}};
  for (const auto& step : steps) {
    list().play_step(step.mode);
    EXPECT_EQ(list().current_index(), step.expected) << "mode " << step.mode;
    EXPECT_EQ(player_.last_title(), "t" + std::to_string(step.expected));
  }
}

TEST_F(list_ctrl_test, restore_clamps_the_stored_row_and_prefers_a_pending_one) {
  fill_table(0, 10);
  struct {
    int stored;
    int pending;
    int expected;
  } rows[] = {{57, -2, 9}, {-3, -2, 0}, {4, -2, 4}, {0, -2, 0}, {4, 6, 6}};
  for (const auto& row : rows) {
    c_config_store::write_int(config_entries::current_item_index(0), row.stored);
    host_.pending_ = row.pending;
    load();
    EXPECT_EQ(list().current_index(), row.expected) << row.stored << " / " << row.pending;
    EXPECT_EQ(player_.last_title(), "t" + std::to_string(row.expected));
    EXPECT_EQ(host_.pending_, -2);
  }
}

TEST_F(list_ctrl_test, a_list_that_was_not_playing_loads_without_playing) {
  fill_table(1, 3);
  load(1);
  EXPECT_EQ(titles(1), numbered("t", {0, 1, 2}));
  EXPECT_TRUE(player_.played.empty());
  EXPECT_EQ(list(1).current_index(), -1);
}

TEST_F(list_ctrl_test, deleting_rows_moves_the_current_row_with_them) {
  struct {
    std::vector<int> deleted;
    int current_before;
    int current_after;
    std::string played_after;  // "" when nothing new plays
  } rows[] = {
      {{2, 3}, 7, 5, ""}, {{7}, 7, 7, "t8"}, {{9}, 9, 0, "t0"}, {{0}, 5, 4, ""}, {{6, 8}, 5, 5, ""},
  };
  for (const auto& row : rows) {
    host_.db_.execute(play_list_sql::delete_all(0));
    fill_table(0, 10);
    c_config_store::write_int(config_entries::current_item_index(0), row.current_before);
    load();
    player_.played.clear();
    list().select_rows(row.deleted);
    list().delete_selected();
    EXPECT_EQ(list().current_index(), row.current_after);
    EXPECT_EQ(player_.last_title(), row.played_after);
    EXPECT_EQ(titles(), table_titles(0)) << "the table loses the same rows";
    EXPECT_EQ(list().count(), 10 - static_cast<int>(row.deleted.size()));
  }
}

TEST_F(list_ctrl_test, the_delete_key_deletes_and_clear_asks_first) {
  fill_table(0, 4);
  load();
  list().select_rows({1});
  QTest::keyClick(&list(), Qt::Key_Delete);
  EXPECT_EQ(titles(), numbered("t", {0, 2, 3}));

  for (auto answer : {QMessageBox::Cancel, QMessageBox::Ok}) {
    QString asked;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      asked = box->text();
      EXPECT_EQ(box->icon(), QMessageBox::Question);
      box->done(answer);
    });
    list().clear_list();
    EXPECT_EQ(asked, QString("确认要清除列表中的全部歌曲吗?"));
    EXPECT_EQ(list().count(), answer == QMessageBox::Ok ? 0 : 3);
  }
  EXPECT_EQ(table_titles(0), std::vector<std::string>{});
}

TEST_F(list_ctrl_test, add_one_before_login_plays_after_login) {
  fill_table(0, 3);
  host_.logged_in_ = false;
  list().add_one(record("Morning Tide#3", "晨潮#3", "sea/morning_tide.wma"));
  EXPECT_EQ(host_.pending_, 3);
  EXPECT_TRUE(player_.played.empty());

  host_.logged_in_ = true;
  load();
  EXPECT_EQ(titles(), (std::vector<std::string>{"t0", "t1", "t2", "Morning Tide"}));
  EXPECT_EQ(list().current_index(), 3);
  ASSERT_EQ(player_.played.size(), 1u);
  EXPECT_EQ(player_.played[0].stream_url, get_service_url(3) + "sea/morning_tide.wma");
  EXPECT_EQ(player_.played[0].second_title, "晨潮");

  // A second login reloads: every track once.
  load();
  load(1);
  EXPECT_EQ(list().count(), 4);
}

// A second login while the first load is still arriving: the rows of the first load
// are dropped, each track shows once.
TEST_F(list_ctrl_test, a_load_started_over_a_running_one_shows_each_track_once) {
  fill_table(0, 5000);
  list().load(0);
  list().load(0);
  ASSERT_TRUE(wait_until([&] { return !list().loading(); }, 20000));
  ASSERT_EQ(list().count(), 5000);
  EXPECT_EQ(list().item(4999).title_english, "t4999");
  EXPECT_EQ(player_.played.size(), 1u) << "the list resumes once";
}

TEST_F(list_ctrl_test, add_one_when_logged_in_plays_at_once_and_makes_list_0_playing) {
  c_config_store::write_int(config_entries::current_play_list_id, 1);
  list().add_one(record("A#1", "甲#1", "x/a.mp3"));
  ASSERT_EQ(player_.played.size(), 1u);
  EXPECT_EQ(player_.last_title(), "A");
  EXPECT_EQ(list().current_index(), 0);
  EXPECT_EQ(panel_->playing_list(), &list(0));
  EXPECT_EQ(config_entries::read_current_play_list_id(), 0);
  EXPECT_EQ(list().item(0).id, "1");

  list().add_one("only" + fs + "three" + fs + "fields");
  EXPECT_EQ(boxes_.take(), std::vector<std::string>{"play one item error"});
  EXPECT_EQ(list().count(), 1);
}

TEST_F(list_ctrl_test, add_all_plays_the_first_added_unless_the_payload_says_not_to) {
  fill_table(0, 2);
  load();
  player_.played.clear();
  struct {
    std::string payload;
    std::vector<std::string> boxes;
    std::string played;  // "" when nothing plays
  } rows[] = {
      {rs + fs + record("N1#1", "c#1", "n/1.mp3") + rs + record("N2#1", "c#1", "n/2.mp3"), {}, ""},
      {record("P1#1", "c#1", "p/1.mp3") + rs + "bad" + fs + "record" + rs +
           record("P2#1", "c#1", "p/2.mp3"),
       {"play one item error"},
       "P1"},
      {rs + "nothing" + rs, {"play one item error"}, ""},
  };
  for (const auto& row : rows) {
    player_.played.clear();
    list().add_all(row.payload);
    EXPECT_EQ(boxes_.take(), row.boxes);
    EXPECT_EQ(player_.last_title(), row.played);
  }
  EXPECT_EQ(titles(), (std::vector<std::string>{"t0", "t1", "N1", "N2", "P1", "P2"}));
  EXPECT_EQ(table_titles(0), titles());
  EXPECT_EQ(list().current_index(), 4);

  host_.logged_in_ = false;
  list().add_all(record("Q1#1", "c#1", "q/1.mp3") + rs + record("Q2#1", "c#1", "q/2.mp3"));
  EXPECT_EQ(host_.pending_, 6) << "the row of the first record added";
}

// Another program holding the write lock: the first row waits out the busy time and
// tells the user once; the others are not tried (each try would hold the interface up
// as long again). All stay in the table, and the save writes them once the lock is gone.
TEST_F(list_ctrl_test, add_all_into_a_locked_database_tries_once_and_keeps_every_row_shown) {
  fill_table(0, 2);
  load();
  CDB holder;
  hold_write_lock(holder);

  list().add_all(record("L1#1", "c#1", "l/1.mp3") + rs + record("L2#1", "c#1", "l/2.mp3") + rs +
                 record("L3#1", "c#1", "l/3.mp3"));
  const auto shown = boxes_.take();
  ASSERT_EQ(shown.size(), 1u) << "one box, not one per row";
  EXPECT_NE(shown[0].find("database is locked"), std::string::npos) << shown[0];
  EXPECT_EQ(titles(), (std::vector<std::string>{"t0", "t1", "L1", "L2", "L3"}));
  EXPECT_EQ(table_titles(0), (std::vector<std::string>{"t0", "t1"}));

  ASSERT_EQ(holder.rollback(), 1);
  list().save_list();
  EXPECT_EQ(table_titles(0), titles());
  EXPECT_TRUE(boxes_.take().empty());
}

// Before the login the lists are loaded from the database alone; rows it refused then
// (locked by another program) are added again after that load and the first one plays.
TEST_F(list_ctrl_test, rows_refused_before_the_login_come_back_after_the_lists_load) {
  fill_table(0, 2);
  host_.logged_in_ = false;
  CDB holder;
  hold_write_lock(holder);
  list().add_all(record("B1#1", "c#1", "b/1.mp3") + rs + record("B2#1", "c#1", "b/2.mp3"));
  EXPECT_EQ(boxes_.take().size(), 1u);
  EXPECT_EQ(host_.pending_, 2) << "the first refused row's place once the lists are loaded";
  ASSERT_EQ(holder.rollback(), 1);

  c_config_store::write_int(config_entries::current_play_list_id, 0);
  load();
  EXPECT_EQ(titles(), (std::vector<std::string>{"t0", "t1", "B1", "B2"}));
  EXPECT_EQ(table_titles(0), titles()) << "written once the database takes them";
  EXPECT_EQ(player_.last_title(), "B1");
  EXPECT_TRUE(boxes_.take().empty());
}

// The box about the refused row runs its own event loop, in which the login and its load
// can finish: the row the load took off the table comes back, and so do the rest.
TEST_F(list_ctrl_test, a_row_refused_while_the_login_load_ran_during_its_box_stays_in_the_table) {
  fill_table(0, 2);
  host_.logged_in_ = false;
  CDB holder;
  hold_write_lock(holder);
  int boxes = 0;
  const auto previous = c_error_box::set_handler([&](const std::string&) {
    ++boxes;
    host_.logged_in_ = true;
    load();
  });
  list().add_all(record("D1#1", "c#1", "d/1.mp3") + rs + record("D2#1", "c#1", "d/2.mp3"));
  c_error_box::set_handler(previous);
  EXPECT_EQ(boxes, 1);
  EXPECT_EQ(titles(), (std::vector<std::string>{"t0", "t1", "D1", "D2"}));

  ASSERT_EQ(holder.rollback(), 1);
  list().save_list();
  EXPECT_EQ(table_titles(0), titles());
}

TEST_F(list_ctrl_test, titles_are_cut_before_the_last_hash_and_quotes_survive) {
  struct {
    std::string given, stored;
  } rows[] = {
      {"Name#12", "Name"}, {"a#b#3", "a#b"}, {"no hash", ""}, {"O'Neil#1", "O'Neil"}, {"#5", ""},
  };
  for (const auto& row : rows) {
    list().add_one(record(row.given, row.given, "m/x.wma"));
    EXPECT_EQ(list().item(list().count() - 1).title_english, row.stored) << row.given;
    EXPECT_EQ(list().item(list().count() - 1).title_chinese, row.stored) << row.given;
  }
  std::vector<std::string> expected;
  for (const auto& row : rows) expected.push_back(row.stored);
  EXPECT_EQ(table_titles(0), expected);
}

TEST_F(list_ctrl_test, moves_keep_the_ends_in_place_and_the_current_row_with_its_track) {
  struct {
    int selected;
    bool up;
    std::vector<int> order;
    int current_after;  // current before is row 2 ("t2")
  } rows[] = {
      {0, true, {0, 1, 2, 3}, 2},  {3, false, {0, 1, 2, 3}, 2}, {2, true, {0, 2, 1, 3}, 1},
      {2, false, {0, 1, 3, 2}, 3}, {1, false, {0, 2, 1, 3}, 1}, {3, true, {0, 1, 3, 2}, 3},
  };
  for (const auto& row : rows) {
    host_.db_.execute(play_list_sql::delete_all(0));
    fill_table(0, 4);
    c_config_store::write_int(config_entries::current_item_index(0), 2);
    load();
    list().select_rows({row.selected});
    row.up ? list().move_up() : list().move_down();
    EXPECT_EQ(titles(), numbered("t", row.order)) << row.selected << (row.up ? " up" : " down");
    EXPECT_EQ(list().current_index(), row.current_after);
    EXPECT_EQ(list().item(list().current_index()).title_english, "t2");
  }
}

// Drags with the real mouse events of the list's window.
class drag_test : public list_ctrl_test {
 protected:
  QPoint row_centre(int row) { return list().visualRect(list().model()->index(row, 0)).center(); }
  void drag(int from, QPoint to) {
    QWidget* view = list().viewport();
    QTest::mousePress(view, Qt::LeftButton, {}, row_centre(from));
    QMouseEvent move(QEvent::MouseMove, to, view->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    QTest::mouseRelease(view, Qt::LeftButton, {}, to);
  }
};

TEST_F(drag_test, a_dropped_row_lands_below_the_row_under_the_cursor) {
  struct {
    int from;
    int onto;  // -1: below the last row
    std::vector<int> order;
    int current_after;  // current before is row 2
  } rows[] = {
      {4, 0, {0, 4, 1, 2, 3}, 3},  {0, 3, {1, 2, 3, 0, 4}, 1}, {2, 3, {0, 1, 3, 2, 4}, 3},
      {3, -1, {3, 0, 1, 2, 4}, 3}, {2, 2, {0, 1, 2, 3, 4}, 2},
  };
  list().show();
  list().resize(383, 373);
  for (const auto& row : rows) {
    host_.db_.execute(play_list_sql::delete_all(0));
    fill_table(0, 5);
    c_config_store::write_int(config_entries::current_item_index(0), 2);
    load();
    QPoint to = row.onto < 0 ? QPoint(20, 5 * 21 + 40) : row_centre(row.onto);
    drag(row.from, to);
    EXPECT_EQ(titles(), numbered("t", row.order)) << row.from << " onto " << row.onto;
    EXPECT_EQ(list().current_index(), row.current_after) << row.from << " onto " << row.onto;
    EXPECT_FALSE(list().dragging());
  }
  // After a drop on itself, moving the mouse again does not pick the drag up.
  QMouseEvent move(QEvent::MouseMove, row_centre(0), list().viewport()->mapToGlobal(row_centre(0)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(list().viewport(), &move);
  EXPECT_FALSE(list().dragging());
  EXPECT_EQ(titles(), numbered("t", {0, 1, 2, 3, 4}));
}

TEST_F(list_ctrl_test, sending_copies_the_selected_rows_to_the_other_list_and_table) {
  fill_table(0, 3);
  load();
  load(1);
  list().command(c_list_ctrl_ex::command_send_to_category_list);
  EXPECT_EQ(boxes_.take(), std::vector<std::string>{"请选中你准备发送的曲目"});
  list().select_rows({0, 2});
  list().command(c_list_ctrl_ex::command_send_to_category_list);
  EXPECT_EQ(titles(1), numbered("t", {0, 2}));
  EXPECT_EQ(table_titles(1), numbered("t", {0, 2}));
  EXPECT_EQ(list(1).item(1).id, "2");
  EXPECT_EQ(list(1).item(1).music_url, "/m/2.wma");
}

TEST_F(list_ctrl_test, the_menu_of_each_list_leaves_out_sending_to_itself) {
  const std::vector<QString> common = {"播放",
                                       "删除 [ 键盘 Delete 键 ]",
                                       "上移",
                                       "下移",
                                       "清空列表",
                                       "管理服务器上的分类列表",
                                       "保存列表中的全部曲目到服务器"};
  for (int n : {0, 1}) {
    load(n);
    std::vector<QString> texts;
    const std::unique_ptr<QMenu> menu = list(n).build_context_menu();
    for (QAction* action : menu->actions()) {
      if (!action->isSeparator()) texts.push_back(action->text());
    }
    std::vector<QString> expected = common;
    expected.push_back(n == 0 ? "发送到分类列表" : "发送到播放列表");
    expected.insert(expected.end(), {"查看其所在专辑详情", "评论其所在专辑", "下载曲目"});
    EXPECT_EQ(texts, expected) << "list " << n;
  }
}

TEST_F(list_ctrl_test, album_commands_ask_the_player_for_the_selected_row) {
  fill_table(0, 2);
  load();
  list().select_rows({1});
  list().command(c_list_ctrl_ex::command_album_details);
  list().command(c_list_ctrl_ex::command_album_comments);
  EXPECT_EQ(player_.album_pages, (std::vector<std::pair<int, int>>{{1, 1}, {2, 1}}));
  player_.played.clear();
  list().command(c_list_ctrl_ex::command_play);
  EXPECT_EQ(player_.last_title(), "t1");
  EXPECT_EQ(panel_->playing_list(), &list(0));
}

TEST_F(list_ctrl_test, the_save_rewrites_the_table_in_display_order_with_the_current_row) {
  fill_table(0, 5);
  c_config_store::write_int(config_entries::current_item_index(0), 1);
  load();
  list().select_rows({4});
  list().move_up();
  list().select_rows({0});
  list().move_down();
  const std::vector<std::string> shown = titles();
  panel_.reset();
  EXPECT_EQ(table_titles(0), shown);
  EXPECT_EQ(shown, numbered("t", {1, 0, 2, 4, 3}));
  EXPECT_EQ(config_entries::read_current_item_index(0), 0);
  // The category list was never loaded: its table is left alone.
  EXPECT_EQ(config_entries::read_current_item_index(1), 0);
}

TEST_F(list_ctrl_test, info_tip_names_song_and_album) {
  fill_table(0, 1);
  load();
  const QModelIndex row = list().model()->index(0, 0);
  EXPECT_EQ(row.data(Qt::ToolTipRole).toString(), QString("歌曲名: t0 c0\r\n专辑名: "));
}

}  // namespace
