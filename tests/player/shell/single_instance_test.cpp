// One player per user: the real program started as a user starts it, from copies of
// the program folder, plus two main windows in one process for the hand-over at a
// re-login.
#include <gtest/gtest.h>
#include <signal.h>

#include <QFile>
#include <QLocalSocket>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <filesystem>
#include <memory>
#include <string>

#include "common/c_config_store.h"
#include "common/config_entries.h"
#include "common/instance_marker_name.h"
#include "main_window_fixture.h"
#include "playlists/CDB.h"
#include "support/qt_wait.h"
#include "support/spawned_process.h"

namespace {

namespace fs = std::filesystem;

// A program folder of its own: a copy of the player, a fresh database, the build's skin,
// font and plug-in.
class program_copy {
 public:
  program_copy() {
    const fs::path root = folder_.path().toStdString();
    fs::create_directories(root / "config");
    fs::copy_file(MORVANE_APP_DIR "/morvane", root / "morvane");
    fs::copy_file(MORVANE_APP_DIR "/config/morvane.x", root / "config/morvane.x");
    for (const char* part : {"pics", "com", "font"}) {
      fs::create_directory_symlink(fs::path(MORVANE_APP_DIR) / part, root / part);
    }
  }
  std::string program() const { return folder_.filePath("morvane").toStdString(); }
  std::string database() const { return folder_.filePath("config/morvane.x").toStdString(); }
  std::unique_ptr<spawned_process> start(const std::string& log_name,
                                         const std::string& argument = "") const {
    std::vector<std::string> arguments{program()};
    if (!argument.empty()) arguments.push_back(argument);
    return std::make_unique<spawned_process>(
        arguments, folder_.filePath(QString::fromStdString(log_name)).toStdString());
  }

 private:
  QTemporaryDir folder_;
};

bool player_answers() {
  QLocalSocket socket;
  socket.connectToServer(QString::fromStdString(instance_socket_name()));
  const bool answered = socket.waitForConnected(200);
  socket.abort();
  return answered;
}

std::string read_text(const std::string& path) {
  QFile file(QString::fromStdString(path));
  return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

class single_instance_test : public testing::Test {
 protected:
  void SetUp() override {
    // Nothing to talk to: the deferred start's page load fails at once.
    qputenv("MORVANE_TOOL_BASE", "http://127.0.0.1:9");
    qputenv("MORVANE_WEB_BASE", "http://127.0.0.1:9");
  }
  void TearDown() override {
    qunsetenv("MORVANE_TOOL_BASE");
    qunsetenv("MORVANE_WEB_BASE");
  }
  static bool started(spawned_process& player) {
    return wait_until([&] { return player_answers() || player.wait(0) != -1; }, 60000) &&
           player.wait(0) == -1;
  }
  static void end(spawned_process& player) {
    player.send(SIGKILL);
    player.wait(10000);
  }
};

TEST_F(single_instance_test, a_second_start_ends_silently_and_the_first_runs_on) {
  program_copy copy;
  auto first = copy.start("first.txt");
  ASSERT_TRUE(started(*first)) << first->output();
  auto second = copy.start("second.txt");
  EXPECT_EQ(second->wait(30000), 0);
  EXPECT_EQ(second->output(), "") << "no window, no word";
  EXPECT_EQ(first->wait(0), -1) << "the first one is still running";
  EXPECT_TRUE(player_answers());
  end(*first);
}

TEST_F(single_instance_test, a_crashed_instance_does_not_block_the_next_start) {
  program_copy copy;
  auto first = copy.start("first.txt");
  ASSERT_TRUE(started(*first)) << first->output();
  end(*first);
  EXPECT_TRUE(fs::exists(instance_socket_name())) << "the crash left its socket file behind";
  auto next = copy.start("next.txt");
  ASSERT_TRUE(started(*next)) << next->output();
  EXPECT_TRUE(player_answers());
  end(*next);
}

TEST_F(single_instance_test, starting_from_another_folder_rewrites_path_and_the_link_handler) {
  const std::string entry_path =
      QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString() +
      "/applications/morvane.desktop";
  for (int run = 0; run < 2; ++run) {
    program_copy copy;
    auto player = copy.start("player.txt");
    ASSERT_TRUE(started(*player)) << player->output();
    EXPECT_EQ(c_config_store::read_string(config_entries::path, ""), copy.program());
    EXPECT_NE(read_text(entry_path).find("\nExec=" + copy.program() + " %u\n"), std::string::npos)
        << read_text(entry_path);
    end(*player);
  }
}

// The titles of list 0 as the player's database holds them.
std::vector<std::string> list_0_titles(const std::string& database) {
  CDB db;
  if (db.open(CDB::connection_string_for(database)) != 1) return {"(no database)"};
  db.query("select music_title_english from play_list order by id");
  std::vector<std::string> titles;
  for (; !db.at_end(); db.move_next()) titles.push_back(db.field("music_title_english"));
  return titles;
}

// A page's play text of one track, as a link of the player's scheme.
constexpr const char* one_track_link =
    "morvane:Morning%20Tide%233%7C%7C%7C%7C%7C%7C%E6%99%A8%E6%BD%AE%233%7C%7C%7C%7C%7C%7C"
    "sea%2Fmorning_tide.wma%7C%7C%7C%7C%7C%7Calbum.aspx%3F%26vid%3D1";

TEST_F(single_instance_test, a_link_on_a_second_start_plays_in_the_running_player) {
  program_copy copy;
  auto first = copy.start("first.txt");
  ASSERT_TRUE(started(*first)) << first->output();
  auto second = copy.start("second.txt", one_track_link);
  EXPECT_EQ(second->wait(30000), 0) << second->output();
  EXPECT_EQ(list_0_titles(copy.database()), std::vector<std::string>{"Morning Tide"});
  EXPECT_EQ(first->wait(0), -1);
  end(*first);
}

TEST_F(single_instance_test, a_link_on_the_first_start_plays_in_that_player) {
  program_copy copy;
  auto player = copy.start("player.txt", one_track_link);
  ASSERT_TRUE(started(*player)) << player->output();
  EXPECT_TRUE(wait_until([&] { return !list_0_titles(copy.database()).empty(); }, 10000));
  EXPECT_EQ(list_0_titles(copy.database()), std::vector<std::string>{"Morning Tide"});
  end(*player);
}

using single_instance_window_test = main_window_fixture;

TEST_F(single_instance_window_test, a_second_window_in_the_same_session_is_refused) {
  c_morvane_main_window& first = start_window();
  ASSERT_TRUE(first.holds_marker());
  c_morvane_main_window second;
  EXPECT_FALSE(second.create_window());
}

TEST_F(single_instance_window_test, a_re_login_instance_takes_over_once_the_old_one_is_gone) {
  c_morvane_main_window& old_one = start_window();
  old_one.exit_program();
  // The old one still holds the lock while it goes; the new one is not refused and
  // runs on without the marker until it can take it.
  auto new_one = std::make_unique<c_morvane_main_window>();
  ASSERT_TRUE(new_one->create_window());
  new_one->init_dialog();
  EXPECT_FALSE(new_one->holds_marker());
  window_.reset();
  EXPECT_TRUE(wait_until([&] { return new_one->holds_marker(); }, 3000));
  EXPECT_TRUE(player_answers());
}

}  // namespace
