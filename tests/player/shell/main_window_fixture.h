#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "browser/c_html_view_ex.h"
#include "common/c_config_store.h"
#include "common/config_entries.h"
#include "common/program_folder.h"
#include "playback/c_media_play_by_memory_stream.h"
#include "playlists/i_track_player.h"
#include "shell/c_morvane_main_window.h"
#include "shell/i_player_panel.h"
#include "support/captured_error_boxes.h"
#include "support/qt_wait.h"

// A strip that records the commands the main window gives its panel and the tracks the
// lists ask it to play, for tests of the main window's own decisions; the tests of the
// assembled player use the real panel. Its engine is the real one, never started here.
class recording_player_panel : public i_player_panel, public i_track_player {
 public:
  explicit recording_player_panel(i_playback_host& host) : engine_(host) {
    for (int id : {368, 373, 374, 375, 376, 386, 390}) buttons_[id] = new QPushButton(&strip_);
  }

  QWidget* widget() override { return &strip_; }
  void command(int id) override { commands.push_back(id); }
  QWidget* button(int id) override {
    const auto found = buttons_.find(id);
    return found == buttons_.end() ? nullptr : found->second;
  }
  i_track_player& track_player() override { return *this; }
  c_media_play_by_memory_stream& engine() override { return engine_; }
  bool playing() const override { return false; }

  void play_track(const std::string& stream_url, const std::string&, const std::string&,
                  const std::string&) override {
    played.push_back(stream_url);
  }
  void open_album_page(int, int) override {}

  std::vector<int> commands;
  std::vector<std::string> played;

 private:
  QWidget strip_;
  std::map<int, QPushButton*> buttons_;
  c_media_play_by_memory_stream engine_;
};

// A program folder of its own for each test: a fresh copy of the delivered database,
// the build's skin and plug-in; settings cleared before and after.
class main_window_fixture : public testing::Test {
 protected:
  void SetUp() override {
    clear_settings();
    ASSERT_TRUE(folder_.isValid());
    const std::filesystem::path root = folder_.path().toStdString();
    std::filesystem::create_directories(root / "config");
    std::filesystem::copy_file(MORVANE_APP_DIR "/config/morvane.x", root / "config/morvane.x");
    for (const char* part : {"pics", "com", "font"}) {
      std::filesystem::create_directory_symlink(std::filesystem::path(MORVANE_APP_DIR) / part,
                                                root / part);
    }
    set_program_folder(root.string());
  }
  void TearDown() override {
    window_.reset();
    set_program_folder("");
    clear_settings();
  }

  static void clear_settings() {
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, "morvane", "morvane");
    settings.clear();
    settings.sync();
  }

  // A main window through its whole start-up, as the application object runs it.
  c_morvane_main_window& start_window() {
    window_ = std::make_unique<c_morvane_main_window>();
    EXPECT_TRUE(window_->create_window());
    window_->init_dialog();
    return *window_;
  }

  std::string database_file() const { return folder_.filePath("config/morvane.x").toStdString(); }

  QTemporaryDir folder_;
  captured_error_boxes boxes_;
  std::unique_ptr<c_morvane_main_window> window_;
};

// The view behind the window's browser. The test links the browser library the window
// loaded, so this is the same class.
inline c_html_view_ex& browser_of(const c_morvane_main_window& window) {
  return *dynamic_cast<c_html_view_ex*>(window.main_browser()->widget());
}

// Types the demo user's name and password into the service's login page in the main
// browser and sends it, as a user would; true once the page has handed the login over.
inline bool sign_in_on_page(c_morvane_main_window& window, const std::string& service_url) {
  c_html_view_ex& browser = browser_of(window);
  browser.navigate(service_url + "/comm/user_login_in.aspx");
  bool form_shown = false;
  const bool loaded = wait_until(
      [&] {
        browser.page()->runJavaScript(
            QStringLiteral("document.getElementById('sign_in') !== null"),
            [&](const QVariant& result) { form_shown = result.toBool(); });
        wait_until([] { return false; }, 100);
        return form_shown;
      },
      20000);
  if (!loaded) return false;
  browser.page()->runJavaScript(
      QStringLiteral("document.getElementById('v_user_name').value = 'demo';"
                     "document.getElementById('v_password').value = 'demo';"
                     "document.getElementById('sign_in').click();"));
  return wait_until([&] { return window.logged_in(); }, 20000);
}
