#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QSettings>
#include <QString>
#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "common/c_config_store.h"
#include "common/config_entries.h"
#include "support/spawned_process.h"

namespace {

class config_store_test : public testing::Test {
 protected:
  // Every test starts as a fresh user: nothing stored in the section.
  void SetUp() override {
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, "morvane", "morvane");
    settings.clear();
    settings.sync();
  }

  // Runs the helper program, a separate process, and gives what it printed.
  static std::string run_helper(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{CONFIG_STORE_TEST_HELPER};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    auto output = std::filesystem::path(testing::TempDir()) / "config_store_helper.out";
    spawned_process child(argv, output);
    int status = child.wait(30000);
    EXPECT_EQ(status, 0) << "helper failed: " << child.output();
    return child.output();
  }
};

TEST_F(config_store_test, fresh_user_reads_every_default) {
  // What the player's own readers give, not what a test passes as the default.
  EXPECT_EQ(config_entries::read_volume_percent(), 81);
  EXPECT_EQ(config_entries::read_current_play_list_id(), 0);
  EXPECT_EQ(config_entries::read_current_show_id(), 0);
  EXPECT_EQ(config_entries::read_current_item_index(0), 0);
  EXPECT_EQ(config_entries::read_current_item_index(1), 0);
  EXPECT_EQ(config_entries::read_skin_dir(), "murrey");
  // A missing entry gives whatever default the caller asks for.
  for (int default_value : {-7, 0, 81}) {
    EXPECT_EQ(c_config_store::read_int(config_entries::button_state(9510), default_value),
              default_value);
  }
  EXPECT_EQ(c_config_store::read_string(config_entries::path, "none"), "none");
}

TEST_F(config_store_test, volume_outside_0_to_100_reads_as_81) {
  struct {
    int stored;
    int expected;
  } rows[] = {{101, 81}, {-1, 81}, {0, 0}, {100, 100}, {55, 55}, {INT_MIN, 81}, {INT_MAX, 81}};
  for (const auto& row : rows) {
    ASSERT_TRUE(c_config_store::write_int(config_entries::volume_percent, row.stored));
    EXPECT_EQ(config_entries::read_volume_percent(), row.expected) << row.stored;
  }
  ASSERT_TRUE(c_config_store::write_string(config_entries::volume_percent, "loud"));
  EXPECT_EQ(config_entries::read_volume_percent(), 81);
}

// The settings library would also read an organisation-wide file of the same user (and
// one under /etc/xdg) when the player's own file lacks an entry; the player has no such
// files, so an entry found only there must read as missing.
TEST_F(config_store_test, entries_in_fallback_files_read_as_missing) {
  {
    QSettings organisation(QSettings::NativeFormat, QSettings::UserScope, "morvane");
    organisation.setValue("morvane.config/current_play_play_list_id", 1);
    organisation.setValue("morvane.config/str_skin_dir", "azure");
    organisation.sync();
  }
  EXPECT_EQ(config_entries::read_current_play_list_id(), 0);
  EXPECT_EQ(config_entries::read_skin_dir(), "murrey");
  QSettings(QSettings::NativeFormat, QSettings::UserScope, "morvane").clear();
}

TEST_F(config_store_test, entry_names_are_the_stored_names) {
  EXPECT_EQ(config_entries::current_item_index(0), "m_n_current_play_item_index_0");
  EXPECT_EQ(config_entries::current_item_index(1), "m_n_current_play_item_index_1");
  EXPECT_EQ(config_entries::button_state(9510), "c_button_ex.9510");

  // The store's own file layout: the section is a group of the per-user settings.
  ASSERT_TRUE(c_config_store::write_int(config_entries::button_state(9521), 1));
  QSettings settings(QSettings::NativeFormat, QSettings::UserScope, "morvane", "morvane");
  EXPECT_EQ(settings.value("morvane.config/c_button_ex.9521").toInt(), 1);
}

TEST_F(config_store_test, integers_round_trip) {
  for (int value : {0, 1, -1, 81, 101, INT_MAX, INT_MIN}) {
    ASSERT_TRUE(c_config_store::write_int(config_entries::volume_percent, value));
    EXPECT_EQ(c_config_store::read_int(config_entries::volume_percent, 81), value);
  }
}

TEST_F(config_store_test, strings_round_trip) {
  for (const std::string value :
       {"", "murrey", "/opt/morvane app/morvane", "播放列表 分类列表", "a=b;c,d \"e\" [f]"}) {
    ASSERT_TRUE(c_config_store::write_string(config_entries::skin_dir, value));
    EXPECT_EQ(c_config_store::read_string(config_entries::skin_dir, "murrey"), value);
  }
}

TEST_F(config_store_test, stored_value_that_is_not_a_32_bit_integer_reads_as_default) {
  struct {
    std::string stored;
    int expected;
  } rows[] = {
      {"abc", 81}, {"", 81},           {"12abc", 81},           {"1.5", 81},
      {" 5", 81},  {"2147483648", 81}, {"-2147483649", 81},     {"99999999999999999999", 81},
      {"-1", -1},  {"101", 101},       {"2147483647", INT_MAX}, {"0", 0},
  };
  for (const auto& row : rows) {
    ASSERT_TRUE(c_config_store::write_string(config_entries::volume_percent, row.stored));
    EXPECT_EQ(c_config_store::read_int(config_entries::volume_percent, 81), row.expected)
        << "stored \"" << row.stored << "\"";
  }
}

TEST_F(config_store_test, several_numbers_read_at_once_read_as_each_alone) {
  ASSERT_TRUE(c_config_store::write_string("a", "7"));
  ASSERT_TRUE(c_config_store::write_string("b", "not a number"));
  ASSERT_TRUE(c_config_store::write_int("d", -3));
  const std::vector<std::string> entries = {"a", "b", "c", "d", "a"};
  std::vector<int> alone;
  for (const std::string& entry : entries) alone.push_back(c_config_store::read_int(entry, 5));
  EXPECT_EQ(alone, (std::vector<int>{7, 5, 5, -3, 7}));
  EXPECT_EQ(c_config_store::read_ints(entries, 5), alone);
  EXPECT_TRUE(c_config_store::read_ints({}, 5).empty());
}

TEST_F(config_store_test, another_process_sees_a_write_at_once_both_ways) {
  for (const std::string path : {"/opt/morvane/morvane", "/home/林/应用/morvane"}) {
    ASSERT_TRUE(c_config_store::write_string(config_entries::path, path));
    EXPECT_EQ(run_helper({"read-string", config_entries::path}), path);
  }
  // And a value another process wrote is what this process reads next, not a cached one.
  for (const std::string skin : {"azure", "murrey"}) {
    run_helper({"write-string", config_entries::skin_dir, skin});
    EXPECT_EQ(c_config_store::read_string(config_entries::skin_dir, "none"), skin);
  }
}

// Some entries are written at every play; storing what is already there must not
// replace the file (a rewrite waits for the disk), while any change still does.
TEST_F(config_store_test, writing_the_stored_value_again_leaves_the_file_alone) {
  ASSERT_TRUE(c_config_store::write_int(config_entries::current_play_list_id, 0));
  const auto file = std::filesystem::path(
      QSettings(QSettings::NativeFormat, QSettings::UserScope, "morvane", "morvane")
          .fileName()
          .toStdString());
  const auto file_id = [&file] {
    struct stat status {};
    EXPECT_EQ(::stat(file.c_str(), &status), 0);
    return status.st_ino;
  };
  const auto first = file_id();
  ASSERT_TRUE(c_config_store::write_int(config_entries::current_play_list_id, 0));
  ASSERT_TRUE(c_config_store::write_string(config_entries::current_play_list_id, "0"));
  EXPECT_EQ(file_id(), first) << "the same value again is not written";

  ASSERT_TRUE(c_config_store::write_int(config_entries::current_play_list_id, 1));
  EXPECT_NE(file_id(), first) << "a new value is";
  EXPECT_EQ(c_config_store::read_int(config_entries::current_play_list_id, 5), 1);
  ASSERT_TRUE(c_config_store::write_string(config_entries::current_play_list_id, ""));
  EXPECT_EQ(c_config_store::read_string(config_entries::current_play_list_id, "none"), "");
}

}  // namespace
