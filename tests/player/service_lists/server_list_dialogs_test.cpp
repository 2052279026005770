// The server play list dialogs against the bundled service over a real database file:
// the list replies, create, rename, delete, download into a local list, the save with
// its capacity and room checks, and a round trip local -> service -> local.
#include <QTest>

#include "common/program_folder.h"
#include "server_list_fixture.h"
#include "service/http_messages.h"
#include "service_lists/c_dlg_play_list_on_server.h"
#include "service_lists/c_dlg_play_list_on_server_new.h"
#include "service_lists/c_dlg_play_list_on_server_save_now.h"
#include "service_lists/c_server_list_dialogs.h"

namespace {

const std::string rs = "||||||";
const std::string fs = "``````";
const std::string pages = "/web_software/";
const std::string list_page = pages + "play_list_get_all_play_list_on_server.aspx";
const std::string create_page = pages + "play_list_create_a_play_list_on_server.aspx";
const std::string delete_page = pages + "play_list_delx_a_play_list_on_server.aspx";
const std::string items_page = pages + "play_list_down_play_items.aspx";
const std::string save_page = pages + "play_list_save_play_items_by_xml.aspx";
const std::string idle = "点下载按钮后,将更新本地播放列表";

std::string list_record(int id, const std::string& name) {
  return std::to_string(id) + fs + name + fs + "2026-12-01 10:00";
}

std::vector<std::string> row_names(const c_dlg_play_list_on_server& dialog) {
  std::vector<std::string> names;
  for (int row = 0; row < dialog.lists()->topLevelItemCount(); ++row) {
    names.push_back(dialog.lists()->topLevelItem(row)->text(0).toStdString());
  }
  return names;
}

std::vector<int> row_ids(const c_dlg_play_list_on_server& dialog) {
  std::vector<int> ids;
  for (int row = 0; row < dialog.lists()->topLevelItemCount(); ++row) {
    ids.push_back(dialog.row_id(row));
  }
  return ids;
}

void select(c_dlg_play_list_on_server& dialog, const std::vector<int>& rows) {
  dialog.lists()->clearSelection();
  for (int row : rows) {
    dialog.lists()->selectionModel()->select(
        dialog.lists()->model()->index(row, 0),
        QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
}

// Types the name into the name dialog that opens next and presses its OK.
modal_answers::answer name_answer(const std::string& name, std::string* shown = nullptr) {
  return [name, shown](QWidget& window) {
    auto* dialog = qobject_cast<c_dlg_play_list_on_server_new*>(&window);
    if (!dialog) return false;
    if (shown) *shown = dialog->name_edit()->text().toStdString();
    dialog->name_edit()->setText(QString::fromStdString(name));
    dialog->button(c_dlg_play_list_on_server_new::id_ok)->click();
    return true;
  };
}

modal_answers::answer cancel_name() {
  return [](QWidget& window) {
    auto* dialog = qobject_cast<c_dlg_play_list_on_server_new*>(&window);
    if (!dialog) return false;
    dialog->name_edit()->setText(QStringLiteral("never sent"));
    dialog->button(c_dlg_play_list_on_server_new::id_cancel)->click();
    return true;
  };
}

class manage_dialog_test : public server_list_fixture {
 protected:
  std::unique_ptr<c_dlg_play_list_on_server> open_manage(int list_number = 0) {
    auto dialog =
        std::make_unique<c_dlg_play_list_on_server>(&list(list_number), session_, nullptr);
    dialog->set_page_opener([this](const std::string& address) { opened_.push_back(address); });
    dialog->show();
    return dialog;
  }
  // Waits for the list reply that follows a load (the status leaves "Loading ...").
  bool loaded(const c_dlg_play_list_on_server& dialog, int rows) {
    return wait_until(
        [&] {
          return dialog.status_text().toStdString() == idle &&
                 dialog.lists()->topLevelItemCount() == rows;
        },
        10000);
  }
  int count_of(const std::string& target) {
    int n = 0;
    for (const auto& line : requests()) n += line == target ? 1 : 0;
    return n;
  }

  std::vector<std::string> opened_;
};

TEST_F(manage_dialog_test, lists_the_users_server_lists_in_reply_order_with_their_ids) {
  const int rock = make_server_list("Rock");
  const int jazz = make_server_list("%E7%88%B5%E5%A3%AB");
  auto dialog = open_manage();
  EXPECT_EQ(dialog->windowTitle().toStdString(), "管理服务器上的分类列表");
  ASSERT_TRUE(loaded(*dialog, 2));
  EXPECT_EQ(row_names(*dialog), (std::vector<std::string>{"Rock", "爵士"}));
  EXPECT_EQ(row_ids(*dialog), (std::vector<int>{rock, jazz}));
  EXPECT_FALSE(dialog->lists()->topLevelItem(0)->text(1).isEmpty()) << "creation time shown";
  EXPECT_EQ(dialog->lists()->columnWidth(0), 180);
  EXPECT_EQ(dialog->lists()->columnWidth(1), 124);

  struct {
    std::string reply;
    std::vector<std::string> names;
    std::vector<int> ids;
  } replies[] = {
      {list_record(12, "A") + rs + list_record(5, "B"), {"A", "B"}, {12, 5}},
      {"1" + fs + "two" + rs + list_record(2, "C") + rs + "3" + fs + "D" + fs + "t" + fs + "x",
       {"C"},
       {2}},
      {rs + rs + list_record(4, "E") + rs + rs, {"E"}, {4}},
      {"", {}, {}},
  };
  for (const auto& row : replies) {
    dialog->lists()->clear();
    dialog->on_server_reply(http_reply_message::server_lists, row.reply);
    EXPECT_EQ(row_names(*dialog), row.names) << row.reply;
    EXPECT_EQ(row_ids(*dialog), row.ids) << row.reply;
    EXPECT_EQ(dialog->status_text().toStdString(), idle);
  }
}

TEST_F(manage_dialog_test, new_names_go_percent_encoded_and_the_list_reloads) {
  auto dialog = open_manage();
  ASSERT_TRUE(loaded(*dialog, 0));
  answers_.push(cancel_name());
  dialog->command(c_dlg_play_list_on_server::id_new);
  EXPECT_EQ(answers_.pending(), 0u);

  struct {
    std::string name, query;
  } names[] = {{"我的 歌", "?%E6%88%91%E7%9A%84%20%E6%AD%8C"}, {"a b", "?a%20b"}, {" ", "?%20"}};
  int rows = 0;
  for (const auto& row : names) {
    answers_.push(name_answer(row.name));
    dialog->command(c_dlg_play_list_on_server::id_new);
    EXPECT_EQ(dialog->status_text().toStdString(), "Create play list,please wait ...");
    ASSERT_TRUE(loaded(*dialog, ++rows)) << row.name;
    EXPECT_EQ(row_names(*dialog).back(), row.name);
    EXPECT_TRUE(asked(create_page + row.query)) << row.query;
  }
  EXPECT_EQ(count_of(create_page + "?never%20sent"), 0) << "a cancelled name is not sent";
  EXPECT_TRUE(opened_.empty());
  EXPECT_TRUE(boxes_.texts().empty());
}

TEST_F(manage_dialog_test, without_permission_the_service_page_is_offered) {
  for (const char* name : {"a", "b", "c"}) make_server_list(name);
  auto dialog = open_manage();
  ASSERT_TRUE(loaded(*dialog, 3));
  const std::string question = "自定义播放列表已经用完了，希望新增自定义播放列表吗 ?";
  answers_.press(QMessageBox::Cancel);
  dialog->command(c_dlg_play_list_on_server::id_new);
  EXPECT_TRUE(opened_.empty());
  answers_.press(QMessageBox::Ok);
  dialog->command(c_dlg_play_list_on_server::id_new);
  ASSERT_EQ(answers_.boxes().size(), 2u);
  EXPECT_EQ(answers_.boxes()[1].text, question);
  EXPECT_EQ(answers_.boxes()[1].icon, QMessageBox::Question);
  EXPECT_EQ(opened_, (std::vector<std::string>{get_service_url(35) + "?vuuid=" + session_.uuid_ +
                                               "&vpath=" + get_service_url(38)}));
  EXPECT_EQ(answers_.unexpected(), 0) << "no name dialog without permission";
}

TEST_F(manage_dialog_test, rename_sends_name_and_id_and_a_refusal_is_a_stop_box) {
  const int id = make_server_list("Old");
  auto dialog = open_manage();
  ASSERT_TRUE(loaded(*dialog, 1));
  select(*dialog, {0});
  std::string shown;
  answers_.push(name_answer("New", &shown));
  dialog->command(c_dlg_play_list_on_server::id_rename);
  EXPECT_EQ(shown, "Old") << "the name dialog starts with the row's name";
  ASSERT_TRUE(
      wait_until([&] { return row_names(*dialog) == std::vector<std::string>{"New"}; }, 10000));
  EXPECT_TRUE(asked(create_page + "?New&0&" + std::to_string(id)));

  dialog->lists()->clear();
  dialog->on_server_reply(http_reply_message::server_lists, list_record(7, "Seven"));
  select(*dialog, {0});
  answers_.push(cancel_name());
  dialog->command(c_dlg_play_list_on_server::id_rename);
  answers_.push(name_answer("A"));
  dialog->command(c_dlg_play_list_on_server::id_rename);
  ASSERT_TRUE(wait_until([&] { return !boxes_.texts().empty(); }, 10000));
  EXPECT_EQ(boxes_.texts(), (std::vector<std::string>{"创建播放列表失败"}))
      << "the user has no list 7";
  EXPECT_TRUE(asked(create_page + "?A&0&7"));
  EXPECT_EQ(count_of(create_page + "?never%20sent&0&7"), 0);
  EXPECT_EQ(dialog->status_text().toStdString(), idle);
}

TEST_F(manage_dialog_test, delete_sends_every_id_with_a_bar_and_reloads) {
  const int kept = make_server_list("kept");
  auto dialog = open_manage();
  ASSERT_TRUE(loaded(*dialog, 1));
  dialog->lists()->clear();
  dialog->on_server_reply(
      http_reply_message::server_lists,
      list_record(3, "A") + rs + list_record(9, "B") + rs + list_record(5, "C"));
  select(*dialog, {0, 1});
  const int loads_before = count_of(list_page);
  answers_.press(QMessageBox::Cancel);
  dialog->command(c_dlg_play_list_on_server::id_delete);
  ASSERT_EQ(answers_.boxes().size(), 1u);
  EXPECT_EQ(answers_.boxes()[0].text, "确认要删除服务器上的分类:   A\r\n  B\r\n");
  EXPECT_EQ(answers_.boxes()[0].icon, QMessageBox::Question);
  ASSERT_TRUE(loaded(*dialog, 1)) << "cancel reloads too";
  EXPECT_EQ(count_of(list_page), loads_before + 1);
  EXPECT_EQ(count_of(delete_page + "?v_ids=3|9|"), 0);

  dialog->lists()->clear();
  dialog->on_server_reply(
      http_reply_message::server_lists,
      list_record(3, "A") + rs + list_record(9, "B") + rs + list_record(5, "C"));
  select(*dialog, {0, 1});
  answers_.press(QMessageBox::Ok);
  dialog->command(c_dlg_play_list_on_server::id_delete);
  EXPECT_TRUE(asked(delete_page + "?v_ids=3|9|"));
  ASSERT_TRUE(loaded(*dialog, 1));
  EXPECT_EQ(row_ids(*dialog), (std::vector<int>{kept}));
  EXPECT_EQ(count_of(list_page), loads_before + 2);

  select(*dialog, {0});
  answers_.press(QMessageBox::Ok);
  dialog->command(c_dlg_play_list_on_server::id_delete);
  EXPECT_TRUE(asked(delete_page + "?v_ids=" + std::to_string(kept) + "|"));
  ASSERT_TRUE(loaded(*dialog, 0)) << "deleted on the service";
}

TEST_F(manage_dialog_test, a_download_replaces_the_local_list_and_counts_every_record) {
  fill_table(0, 3);
  fill_table(1, 2, "my");
  load(0);
  load(1);
  auto dialog = open_manage(0);
  ASSERT_TRUE(loaded(*dialog, 0));
  const std::string reply = "O'Neil" + fs + "hill/short_bell.mp3" + fs +
                            "/web_client/album.aspx?&vid=2" + rs + "Two" + fs +
                            "sea/morning_tide.wma" + rs + "Three" + fs + "sea/harbour_lights.mp3" +
                            fs + "a&vid=1" + rs + "Four" + fs + "hill/mountain_echo.wma" + fs +
                            "a&vid=2" + rs + "Five" + fs + "long/night_drive.mp3" + fs + "a&vid=3";
  answers_.press(QMessageBox::Ok);
  dialog->on_server_reply(http_reply_message::server_list_items, reply);
  ASSERT_EQ(answers_.boxes().size(), 1u);
  EXPECT_EQ(answers_.boxes()[0].text, "从服务器列表成功下载曲目: 5首");
  EXPECT_EQ(answers_.boxes()[0].icon, QMessageBox::Information);
  EXPECT_EQ(dialog->status_text().toStdString(), "点下载按钮后,将更新本地列表");

  const std::vector<std::string> stored{"O'Neil", "Three", "Four", "Five"};
  EXPECT_EQ(table_titles(0), stored);
  CDB db;
  db.reopen();
  db.query(play_list_sql::select_all(0, false));
  for (; !db.at_end(); db.move_next()) {
    EXPECT_EQ(db.field("music_title_chinese"), "");
    EXPECT_FALSE(db.field("music_url").empty());
  }
  ASSERT_TRUE(wait_until([&] { return !list(0).loading() && list(0).count() == 4; }, 10000));
  EXPECT_EQ(titles(0), stored);
  EXPECT_EQ(list(0).item(0).music_url, "hill/short_bell.mp3");
  EXPECT_EQ(list(0).item(0).album_url, "/web_client/album.aspx?&vid=2");
  EXPECT_EQ(table_titles(1), (std::vector<std::string>{"my0", "my1"})) << "the other list stays";
}

TEST_F(manage_dialog_test, download_asks_first_and_needs_a_selected_row) {
  fill_table(1, 2, "my");
  load(1);
  const int id = make_server_list("Road");
  fill_server_list(id, 2, "mountain_echo");
  auto dialog = open_manage(1);
  ASSERT_TRUE(loaded(*dialog, 1));

  dialog->command(c_dlg_play_list_on_server::id_download);
  EXPECT_EQ(boxes_.take(), (std::vector<std::string>{"请选中你准备下载的播放列表"}));

  select(*dialog, {0});
  answers_.press(QMessageBox::Cancel);
  dialog->command(c_dlg_play_list_on_server::id_download);
  ASSERT_EQ(answers_.boxes().size(), 1u);
  EXPECT_EQ(answers_.boxes()[0].text,
            "确认从服务器下载 [ Road ] 到本地列表,点确定后本地列表下的曲目将会被新曲目覆盖,"
            "确认要下载 ?");
  EXPECT_EQ(count_of(items_page + "?v_play_list_id=" + std::to_string(id)), 0);
  EXPECT_EQ(table_titles(1), (std::vector<std::string>{"my0", "my1"}));

  answers_.press(QMessageBox::Ok);
  answers_.press(QMessageBox::Ok);
  dialog->command(c_dlg_play_list_on_server::id_download);
  EXPECT_EQ(dialog->status_text().toStdString(), "正在下载,请稍候...");
  ASSERT_TRUE(wait_until([&] { return answers_.pending() == 0 && !list(1).loading(); }, 20000));
  EXPECT_EQ(answers_.boxes().back().text, "从服务器列表成功下载曲目: 2首");
  EXPECT_EQ(table_titles(1), (std::vector<std::string>{"Mountain Echo", "Mountain Echo"}));
  EXPECT_EQ(titles(1), (std::vector<std::string>{"Mountain Echo", "Mountain Echo"}));
  EXPECT_TRUE(boxes_.texts().empty());
}

TEST_F(manage_dialog_test, replies_for_a_closed_dialog_are_dropped) {
  make_server_list("x");
  for (int i = 0; i < 5; ++i) open_manage().reset();
  auto dialog = open_manage();
  ASSERT_TRUE(loaded(*dialog, 1));
  EXPECT_EQ(row_names(*dialog), (std::vector<std::string>{"x"}));
  EXPECT_GE(count_of(list_page), 6);
}

class save_dialog_test : public server_list_fixture {
 protected:
  std::unique_ptr<c_dlg_play_list_on_server_save_now> open_save(int list_number = 0) {
    auto dialog = std::make_unique<c_dlg_play_list_on_server_save_now>(&list(list_number));
    dialog->show();
    return dialog;
  }
  bool ready(const c_dlg_play_list_on_server_save_now& dialog) {
    return wait_until(
        [&] { return dialog.button(c_dlg_play_list_on_server_save_now::id_ok)->isEnabled(); },
        10000);
  }
  void choose(c_dlg_play_list_on_server_save_now& dialog, int server_list, int mode) {
    dialog.server_lists()->setCurrentIndex(dialog.server_lists()->findData(server_list));
    dialog.save_modes()->setCurrentIndex(dialog.save_modes()->findData(mode));
  }
  // n rows of a track the catalogue knows, straight into a table.
  void fill_known(int list_number, int rows, const std::string& url = "hill/short_bell.mp3") {
    host_.db_.begin();
    for (int i = 0; i < rows; ++i) {
      host_.db_.execute(
          play_list_sql::insert_row(list_number, "Short Bell", "短钟", url, "a&vid=2"));
    }
    host_.db_.commit();
  }
  std::string room(int id) {
    return page(pages + "play_list_current_have_the_number_of_music_items.aspx?v_pid=" +
                std::to_string(id));
  }
  int posts() {
    int n = 0;
    for (const auto& line : requests()) n += line.starts_with(save_page) ? 1 : 0;
    return n;
  }
};

TEST_F(save_dialog_test, opens_with_the_modes_and_enables_ok_only_with_a_server_list) {
  auto dialog = open_save();
  EXPECT_EQ(dialog->windowTitle().toStdString(), "保存播放列表");
  auto* modes = dialog->save_modes();
  ASSERT_EQ(modes->count(), 2);
  EXPECT_EQ(modes->itemText(0).toStdString(), "覆盖");
  EXPECT_EQ(modes->itemData(0).toInt(), 1);
  EXPECT_EQ(modes->itemText(1).toStdString(), "追加");
  EXPECT_EQ(modes->itemData(1).toInt(), 2);
  EXPECT_EQ(modes->currentIndex(), 1);
  ASSERT_TRUE(wait_until([&] { return asked(list_page); }, 10000));
  QTest::qWait(300);
  EXPECT_FALSE(dialog->button(c_dlg_play_list_on_server_save_now::id_ok)->isEnabled())
      << "no server lists";
  dialog->on_server_reply(http_reply_message::server_lists, "1" + fs + "two fields");
  EXPECT_FALSE(dialog->button(c_dlg_play_list_on_server_save_now::id_ok)->isEnabled());
  EXPECT_EQ(dialog->server_lists()->count(), 0);

  dialog->on_server_reply(http_reply_message::server_lists,
                          list_record(8, "Z") + rs + list_record(2, "A"));
  EXPECT_TRUE(dialog->button(c_dlg_play_list_on_server_save_now::id_ok)->isEnabled());
  ASSERT_EQ(dialog->server_lists()->count(), 2);
  EXPECT_EQ(dialog->server_lists()->currentIndex(), 0);
  EXPECT_EQ(dialog->server_lists()->itemText(0).toStdString(), "Z") << "reply order, not sorted";
  EXPECT_EQ(dialog->server_lists()->itemData(0).toInt(), 8);
}

TEST_F(save_dialog_test, append_fits_the_room_left_or_stops_with_it) {
  const int roomy = make_server_list("roomy");
  const int tight = make_server_list("tight");
  fill_server_list(roomy, 20);
  fill_server_list(tight, 21);
  ASSERT_EQ(room(roomy), "30");
  ASSERT_EQ(room(tight), "29");
  fill_known(0, 30);
  load(0);
  auto dialog = open_save();
  ASSERT_TRUE(ready(*dialog));

  const int fills = posts();
  choose(*dialog, tight, 2);
  dialog->command(c_dlg_play_list_on_server_save_now::id_ok);
  EXPECT_EQ(boxes_.take(), (std::vector<std::string>{"当前播放列表还可追加 29 首曲目."}));
  EXPECT_EQ(posts(), fills) << "nothing posted";
  EXPECT_TRUE(dialog->isVisible()) << "a stop leaves the dialog open with its choices";
  EXPECT_EQ(dialog->server_lists()->currentData().toInt(), tight);

  choose(*dialog, roomy, 2);
  answers_.press(QMessageBox::Ok);
  dialog->command(c_dlg_play_list_on_server_save_now::id_ok);
  ASSERT_EQ(answers_.boxes().size(), 1u);
  EXPECT_EQ(answers_.boxes()[0].text, "保存播放列表成功");
  EXPECT_EQ(answers_.boxes()[0].icon, QMessageBox::Information);
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(posts(), fills + 1);
  EXPECT_EQ(room(roomy), "0") << "30 appended to 20";
  EXPECT_TRUE(boxes_.texts().empty());
}

TEST_F(save_dialog_test, overwrite_asks_and_checks_the_capacity) {
  const int id = make_server_list("full");
  fill_server_list(id, 50);
  fill_known(0, 51);
  load(0);
  auto dialog = open_save();
  ASSERT_TRUE(ready(*dialog));
  choose(*dialog, id, 1);
  answers_.press(QMessageBox::Cancel);
  dialog->command(c_dlg_play_list_on_server_save_now::id_ok);
  ASSERT_EQ(answers_.boxes().size(), 1u);
  EXPECT_EQ(
      answers_.boxes()[0].text,
      "你当前选择的保存方式为覆盖,原来该分类下的其他曲目将会被全部删除.确认要采用覆盖方式吗?");
  EXPECT_EQ(answers_.boxes()[0].icon, QMessageBox::Question);
  EXPECT_TRUE(boxes_.texts().empty()) << "cancel stops before the capacity is asked";

  answers_.press(QMessageBox::Ok);
  dialog->command(c_dlg_play_list_on_server_save_now::id_ok);
  EXPECT_EQ(boxes_.take(), (std::vector<std::string>{"当前播放列表最多能容纳 50 首曲目."}));
  EXPECT_EQ(posts(), 1) << "only the fixture's own fill";

  list(0).select_rows({0});
  list(0).delete_selected();
  answers_.press(QMessageBox::Ok);
  answers_.press(QMessageBox::Ok);
  dialog->command(c_dlg_play_list_on_server_save_now::id_ok);
  EXPECT_EQ(answers_.pending(), 0u);
  EXPECT_EQ(answers_.boxes().back().text, "保存播放列表成功");
  EXPECT_EQ(posts(), 2) << "50 rows fit a list of 50 when they replace it";
  EXPECT_EQ(room(id), "0");
}

TEST_F(save_dialog_test, music_ids_are_lower_case_file_names_newest_first) {
  const int id = make_server_list("ids");
  host_.db_.execute(play_list_sql::insert_row(0, "a", "", "x/AB12.MP3", ""));
  host_.db_.execute(play_list_sql::insert_row(0, "b", "", "", ""));
  host_.db_.execute(play_list_sql::insert_row(0, "c", "", "hill/Short_Bell.mp3", ""));
  load(0);
  auto dialog = open_save();
  ASSERT_TRUE(ready(*dialog));
  answers_.press(QMessageBox::Ok);
  dialog->command(c_dlg_play_list_on_server_save_now::id_ok);
  EXPECT_TRUE(asked(save_page + " v_save_type_id=2&v_type_id=" + std::to_string(id) +
                    "&v_music_ids=short_bell|ab12|"))
      << "the row without an address has no id and is left out";
}

TEST_F(save_dialog_test, a_failed_post_is_a_stop_box_not_a_success) {
  const int id = make_server_list("broken");
  fill_known(0, 2);
  load(0);
  auto dialog = open_save();
  ASSERT_TRUE(ready(*dialog));
  page("/test/server_lists/break_next_save");
  choose(*dialog, id, 2);
  dialog->command(c_dlg_play_list_on_server_save_now::id_ok);
  const auto texts = boxes_.take();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_TRUE(texts[0].starts_with("保存播放列表失败")) << texts[0];
  EXPECT_TRUE(answers_.boxes().empty()) << "no success box";
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_TRUE(dialog->button(c_dlg_play_list_on_server_save_now::id_ok)->isEnabled());
}

// Through the dialogs as the play list menu runs them: save the local list into a new
// server list, empty the local list, download it back.
TEST_F(server_list_fixture, round_trip_keeps_the_tracks_and_their_order) {
  const std::vector<std::string> urls{"hill/short_bell.mp3", "odd/silent_film.wma",
                                      "hill/mountain_echo.wma", "hill/short_bell.mp3"};
  for (const auto& url : urls) host_.db_.execute(play_list_sql::insert_row(0, "t", "", url, ""));
  load(0);
  const int id = make_server_list("trip");
  c_server_list_dialogs dialogs(session_);
  list(0).set_server_list_dialogs(&dialogs);

  answers_.push([](QWidget& window) {
    auto* save = qobject_cast<c_dlg_play_list_on_server_save_now*>(&window);
    if (!save || !save->button(c_dlg_play_list_on_server_save_now::id_ok)->isEnabled()) {
      return false;
    }
    QTimer::singleShot(0, save,
                       [save] { save->command(c_dlg_play_list_on_server_save_now::id_ok); });
    return true;
  });
  answers_.press(QMessageBox::Ok);
  list(0).command(c_list_ctrl_ex::command_save_to_server);
  ASSERT_EQ(answers_.pending(), 0u);
  EXPECT_EQ(answers_.boxes().back().text, "保存播放列表成功");

  answers_.press(QMessageBox::Ok);
  list(0).command(c_list_ctrl_ex::command_clear);
  ASSERT_EQ(list(0).count(), 0);
  ASSERT_TRUE(table_titles(0).empty());

  answers_.push([id](QWidget& window) {
    auto* manage = qobject_cast<c_dlg_play_list_on_server*>(&window);
    if (!manage || manage->lists()->topLevelItemCount() != 1) return false;
    EXPECT_EQ(manage->row_id(0), id);
    manage->lists()->setCurrentItem(manage->lists()->topLevelItem(0));
    QTimer::singleShot(0, manage,
                       [manage] { manage->command(c_dlg_play_list_on_server::id_download); });
    return true;
  });
  answers_.press(QMessageBox::Ok);
  answers_.press(QMessageBox::Ok);
  answers_.push([](QWidget& window) {
    auto* manage = qobject_cast<c_dlg_play_list_on_server*>(&window);
    if (!manage || manage->status_text().toStdString() != "点下载按钮后,将更新本地列表") {
      return false;
    }
    manage->command(c_dlg_play_list_on_server::id_ok);
    return true;
  });
  list(0).command(c_list_ctrl_ex::command_manage_server_lists);
  EXPECT_EQ(answers_.pending(), 0u);
  EXPECT_EQ(answers_.unexpected(), 0);
  ASSERT_TRUE(wait_until([&] { return !list(0).loading(); }, 10000));
  std::vector<std::string> back;
  for (int row = 0; row < list(0).count(); ++row) back.push_back(list(0).item(row).music_url);
  EXPECT_EQ(back, urls);
  EXPECT_EQ(titles(0),
            (std::vector<std::string>{"Short Bell", "Silent Film", "Mountain Echo", "Short Bell"}));
}

// Renders each dialog into build/screens/ for a look, and checks the frame is drawn.
TEST_F(server_list_fixture, dialogs_render_on_the_skinned_frame) {
  set_program_folder(MORVANE_APP_DIR);
  c_dlg_play_list_on_server manage(&list(0), session_);
  manage.on_server_reply(http_reply_message::server_lists,
                         list_record(1, "我的收藏") + rs + list_record(2, "Road songs"));
  c_dlg_play_list_on_server_save_now save(&list(0));
  save.on_server_reply(http_reply_message::server_lists, list_record(1, "我的收藏"));
  c_dlg_play_list_on_server_new name;
  name.set_name("我的收藏");
  struct {
    QWidget* window;
    const char* file;
  } shots[] = {{&manage, "server_lists_manage.png"},
               {&save, "server_lists_save.png"},
               {&name, "server_lists_name.png"}};
  for (const auto& shot : shots) {
    shot.window->show();
    const QImage image = render_window(*shot.window);
    EXPECT_EQ(image.pixelColor(0, 0), QColor(119, 109, 145)) << shot.file;
    EXPECT_EQ(image.pixelColor(3, 3), QColor(223, 220, 229)) << shot.file;
    save_screen(*shot.window, shot.file);
    shot.window->hide();
  }
}

}  // namespace
