#pragma once

#include <QSettings>
#include <QTemporaryDir>
#include <filesystem>
#include <string>
#include <vector>

#include "browser/i_page_bridge_host.h"
#include "playlists/CDB.h"
#include "playlists/c_media_player_play_list.h"
#include "playlists/i_music_download.h"
#include "playlists/i_play_list_host.h"
#include "playlists/i_track_player.h"

// The main window is built elsewhere: this host stands in for it with what it holds for
// the bridge, the real play list panel with both lists over a copy of the delivered
// database, opened the way the main window opens it. It records what the bridge asked
// of it, in order.
class bridge_test_host : public i_page_bridge_host, public i_play_list_host {
 public:
  explicit bridge_test_host(i_track_player& player, i_music_download& download) {
    const std::string file = folder_.filePath("morvane.x").toStdString();
    std::filesystem::copy_file(MORVANE_DATABASE_FILE, file);
    db_.open(CDB::connection_string_for(file));
    panel_.create(nullptr);
    for (int n : {0, 1}) {
      panel_.list(n).set_host(this);
      panel_.list(n).set_player(&player);
      panel_.list(n).set_music_download(&download);
    }
  }

  // What the bridge sees.
  void set_user_id(const std::string& id) override {
    user_id_ = id;
    calls.push_back("user_id " + id);
  }
  void set_login_uuid(const std::string& uuid) override {
    login_uuid_ = uuid;
    calls.push_back("login_uuid");
  }
  void set_login_state(int state) override {
    login_state_ = state;
    calls.push_back("login_state " + std::to_string(state));
  }
  void show_player_panel() override { calls.push_back("show_player_panel"); }
  c_media_player_play_list* play_list_panel() override { return &panel_; }
  void start_upgrade() override { calls.push_back("start_upgrade"); }
  void exit_program() override { calls.push_back("exit_program"); }

  // What the play lists see.
  bool logged_in() const override { return login_state_ == 101; }
  std::string user_id() const override { return user_id_; }
  CDB& database() override { return db_; }
  int pending_play_index() const override { return pending_; }
  void set_pending_play_index(int index) override { pending_ = index; }

  c_media_player_play_list& panel() { return panel_; }
  const std::string& login_uuid() const { return login_uuid_; }
  int login_state() const { return login_state_; }

  std::vector<std::string> calls;

 private:
  QTemporaryDir folder_;
  CDB db_;
  std::string user_id_;
  std::string login_uuid_;
  int login_state_ = 100;
  int pending_ = -2;
  c_media_player_play_list panel_;
};

// The player panel is not built yet: this records what the lists asked it to play.
class recording_track_player : public i_track_player {
 public:
  struct track {
    std::string stream_url, first_title, second_title, album_text;
    bool operator==(const track&) const = default;
  };
  void play_track(const std::string& stream_url, const std::string& first_title,
                  const std::string& second_title, const std::string& album_text) override {
    played.push_back({stream_url, first_title, second_title, album_text});
  }
  void open_album_page(int, int) override {}
  std::vector<track> played;
};

// The download dialog is built elsewhere: this records what the list handed it.
class recording_music_download : public i_music_download {
 public:
  void prepare_download(const std::string& download_address, const std::string& title_text_1,
                        const std::string& title_text_2, const std::string& music_id) override {
    calls.push_back({download_address, title_text_1, title_text_2, music_id});
  }
  std::vector<std::vector<std::string>> calls;
};
