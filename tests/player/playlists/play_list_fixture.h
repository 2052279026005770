#pragma once

#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "playlists/CDB.h"
#include "playlists/c_media_player_play_list.h"
#include "playlists/i_music_download.h"
#include "playlists/i_play_list_host.h"
#include "playlists/i_track_player.h"
#include "playlists/play_list_sql.h"
#include "support/captured_error_boxes.h"
#include "support/qt_wait.h"

// The main window belongs to a layer above the play lists and cannot be used here: this
// small host stands in for it, over a real database file opened the way the main window
// opens it.
class test_host : public i_play_list_host {
 public:
  bool logged_in() const override { return logged_in_; }
  std::string user_id() const override { return user_id_; }
  CDB& database() override { return db_; }
  int pending_play_index() const override { return pending_; }
  void set_pending_play_index(int index) override { pending_ = index; }

  bool logged_in_ = true;
  std::string user_id_ = "10001";
  int pending_ = -2;
  CDB db_;
};

// The player panel does not exist yet: this records which tracks the list asked it to
// play and which album pages it asked for, which is all these tests check.
class recording_player : public i_track_player {
 public:
  struct track {
    std::string stream_url, first_title, second_title, album_text;
  };
  void play_track(const std::string& stream_url, const std::string& first_title,
                  const std::string& second_title, const std::string& album_text) override {
    played.push_back({stream_url, first_title, second_title, album_text});
  }
  void open_album_page(int which, int use_selection) override {
    album_pages.emplace_back(which, use_selection);
  }
  std::string last_title() const { return played.empty() ? "" : played.back().first_title; }

  std::vector<track> played;
  std::vector<std::pair<int, int>> album_pages;
};

// The download dialog is built elsewhere; this records what the list handed it.
class recording_download : public i_music_download {
 public:
  void prepare_download(const std::string& download_address, const std::string& title_text_1,
                        const std::string& title_text_2, const std::string& music_id) override {
    calls.push_back({download_address, title_text_1, title_text_2, music_id});
  }
  std::vector<std::vector<std::string>> calls;
};

// A fresh user with a copy of the delivered database and a created, hidden panel whose
// lists play into the recording player.
class play_list_fixture : public testing::Test {
 protected:
  void SetUp() override {
    clear_settings();
    ASSERT_TRUE(folder_.isValid());
    file_ = folder_.filePath("morvane.x").toStdString();
    std::filesystem::copy_file(MORVANE_DATABASE_FILE, file_);
    ASSERT_EQ(host_.db_.open(CDB::connection_string_for(file_)), 1);
    panel_ = std::make_unique<c_media_player_play_list>();
    panel_->create(nullptr);
    for (int n : {0, 1}) {
      panel_->list(n).set_host(&host_);
      panel_->list(n).set_player(&player_);
      panel_->list(n).set_music_download(&download_);
    }
  }
  void TearDown() override {
    panel_.reset();
    clear_settings();
  }

  static void clear_settings() {
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, "morvane", "morvane");
    settings.clear();
    settings.sync();
  }

  c_list_ctrl_ex& list(int n = 0) { return panel_->list(n); }

  // Rows "t0".."t<n-1>" (second title "c<i>", stream "/m/<i>.wma") straight into a table.
  void fill_table(int list_number, int rows, const std::string& prefix = "t") {
    host_.db_.begin();
    for (int i = 0; i < rows; ++i) {
      const std::string n = std::to_string(i);
      host_.db_.execute(play_list_sql::insert_row(list_number, prefix + n, "c" + n,
                                                  "/m/" + n + ".wma", "album.aspx?&vid=1"));
    }
    host_.db_.commit();
  }

  // Another program's open write transaction on the database file, as a second
  // program holding it locked would have.
  void hold_write_lock(CDB& holder) {
    ASSERT_EQ(holder.open(CDB::connection_string_for(file_)), 1);
    ASSERT_EQ(holder.begin(), 1);
    ASSERT_EQ(holder.execute(play_list_sql::insert_row(1, "held", "held", "h.mp3", "a")), 1);
  }

  void load(int n = 0) {
    list(n).load(n);
    ASSERT_TRUE(wait_until([&] { return !list(n).loading(); }, 20000));
  }

  std::vector<std::string> titles(int n = 0) {
    std::vector<std::string> shown;
    for (int row = 0; row < list(n).count(); ++row)
      shown.push_back(list(n).item(row).title_english);
    return shown;
  }

  std::vector<std::string> table_titles(int list_number) {
    std::vector<std::string> stored;
    CDB db;
    db.reopen();
    db.query(play_list_sql::select_all(list_number, false));
    for (; !db.at_end(); db.move_next()) stored.push_back(db.field("music_title_english"));
    return stored;
  }

  QTemporaryDir folder_;
  std::string file_;
  captured_error_boxes boxes_;
  test_host host_;
  recording_player player_;
  recording_download download_;
  std::unique_ptr<c_media_player_play_list> panel_;
};

inline std::vector<std::string> numbered(const std::string& prefix, std::vector<int> numbers) {
  std::vector<std::string> out;
  for (int n : numbers) out.push_back(prefix + std::to_string(n));
  return out;
}
