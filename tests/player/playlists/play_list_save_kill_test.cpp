// A player killed (SIGKILL) in the middle of saving a 10,000-row play list leaves the
// table whole: the old list or the new one, every row, never an empty or partial list.
#include <signal.h>

#include <chrono>
#include <thread>

#include "play_list_fixture.h"
#include "support/spawned_process.h"

namespace {

constexpr int rows = 10000;

class play_list_save_kill_test : public play_list_fixture {
 protected:
  void reset_table() {
    host_.db_.execute(play_list_sql::delete_all(0));
    fill_table(0, rows);
  }

  // Runs the helper; kills it kill_after_ms after it said "saving" (-1: lets it finish).
  // Gives the exit status.
  int run_helper(int kill_after_ms) {
    const auto output = std::filesystem::path(folder_.path().toStdString()) / "helper.out";
    spawned_process helper({PLAY_LIST_SAVE_HELPER, CDB::connection_string_for(file_)}, output);
    const bool saving = wait_until_output(helper, "saving");
    EXPECT_TRUE(saving) << helper.output();
    if (saving && kill_after_ms >= 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(kill_after_ms));
      helper.send(SIGKILL);
    }
    const int status = helper.wait(60000);
    last_output_ = helper.output();
    return status;
  }

  static bool wait_until_output(spawned_process& helper, const std::string& word) {
    for (int i = 0; i < 60000; ++i) {
      if (helper.output().find(word) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  std::string last_output_;
};

TEST_F(play_list_save_kill_test, a_kill_during_the_save_leaves_the_old_or_the_new_list_whole) {
  std::vector<std::string> old_list;
  for (int i = 0; i < rows; ++i) old_list.push_back("t" + std::to_string(i));
  std::vector<std::string> new_list = old_list;
  std::swap(new_list[0], new_list[1]);

  int killed_before_commit = 0;
  for (int kill_after_ms : {0, 0, 1, 2, 5, 10, 20, 40}) {
    reset_table();
    const int status = run_helper(kill_after_ms);
    const std::vector<std::string> stored = table_titles(0);
    ASSERT_EQ(stored.size(), static_cast<size_t>(rows)) << "killed after " << kill_after_ms;
    const bool old_kept = stored == old_list;
    EXPECT_TRUE(old_kept || stored == new_list) << "killed after " << kill_after_ms;
    if (status == 128 + SIGKILL && old_kept && last_output_.find("saved") == std::string::npos) {
      ++killed_before_commit;
    }
  }
  EXPECT_GT(killed_before_commit, 0) << "no kill landed inside the save";

  reset_table();
  EXPECT_EQ(run_helper(-1), 0) << last_output_;
  EXPECT_EQ(table_titles(0), new_list);
}

}  // namespace
