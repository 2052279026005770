// The log: its line format, lines appended to the program folder's "debug.info.txt"
// and the same lines on standard error.
#include "common/debug_log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "common/program_folder.h"

namespace {

namespace fs = std::filesystem;

std::string file_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A program folder of the test's own, given back when the test ends.
class debug_log_test : public testing::Test {
 protected:
  void SetUp() override {
    folder_ =
        fs::temp_directory_path() / ("morvane-log-" + std::to_string(::getpid()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    set_program_folder(folder_.string());
  }
  void TearDown() override {
    set_program_folder({});
    fs::remove_all(folder_);
  }
  fs::path log_file() const { return folder_ / "debug.info.txt"; }

  fs::path folder_;
};

TEST(debug_log_line, date_and_time_without_leading_zeros_then_two_blanks) {
  struct {
    int year, month, day, hour, minute, second;
    std::string text;
    std::string expected;
  } cases[] = {
      {2026, 4, 5, 7, 8, 9, "libcurl: failed", "2026-4-5 7:8:9  libcurl: failed\r\n"},
      {2025, 12, 31, 23, 59, 59, "x", "2025-12-31 23:59:59  x\r\n"},
      {2026, 1, 1, 0, 0, 0, "", "2026-1-1 0:0:0  \r\n"},
  };
  for (const auto& c : cases) {
    std::tm time{};
    time.tm_year = c.year - 1900;
    time.tm_mon = c.month - 1;
    time.tm_mday = c.day;
    time.tm_hour = c.hour;
    time.tm_min = c.minute;
    time.tm_sec = c.second;
    EXPECT_EQ(debug_log_line(time, c.text), c.expected);
  }
}

TEST_F(debug_log_test, lines_of_the_same_second_are_all_appended_to_the_program_folder) {
  std::ofstream(log_file(), std::ios::binary) << "earlier line\r\n";
  testing::internal::CaptureStderr();
  debug_log("SQLite: first");
  debug_log("SQLite: second");
  const std::string error_output = testing::internal::GetCapturedStderr();

  const std::regex line(
      R"(\d{4}-\d{1,2}-\d{1,2} \d{1,2}:\d{1,2}:\d{1,2}  SQLite: (first|second)\r\n)");
  const std::string text = file_text(log_file());
  ASSERT_EQ(text.rfind("earlier line\r\n", 0), 0u) << text;
  const std::string appended = text.substr(std::string("earlier line\r\n").size());
  const auto split = appended.find("\r\n") + 2;
  EXPECT_TRUE(std::regex_match(appended.substr(0, split), line)) << appended;
  EXPECT_TRUE(std::regex_match(appended.substr(split), line)) << appended;
  EXPECT_NE(appended.find("first"), std::string::npos);
  EXPECT_GT(appended.find("second"), appended.find("first"));

  EXPECT_NE(error_output.find("  SQLite: first\n"), std::string::npos) << error_output;
  EXPECT_NE(error_output.find("  SQLite: second\n"), std::string::npos) << error_output;
}

TEST_F(debug_log_test, lines_from_many_threads_are_never_mixed) {
  constexpr int threads = 4;
  constexpr int lines_each = 50;
  testing::internal::CaptureStderr();
  std::vector<std::thread> writers;
  for (int t = 0; t < threads; ++t) {
    writers.emplace_back([t] {
      for (int i = 0; i < lines_each; ++i) debug_log("FFmpeg: thread " + std::to_string(t));
    });
  }
  for (auto& writer : writers) writer.join();
  testing::internal::GetCapturedStderr();

  std::ifstream in(log_file(), std::ios::binary);
  const std::regex line(R"(\S+ \S+  FFmpeg: thread \d\r)");
  int count = 0;
  for (std::string text; std::getline(in, text); ++count) {
    EXPECT_TRUE(std::regex_match(text, line)) << text;
  }
  EXPECT_EQ(count, threads * lines_each);
}

TEST_F(debug_log_test, a_log_that_cannot_be_written_still_reaches_standard_error) {
  set_program_folder((folder_ / "missing" / "folder").string());
  testing::internal::CaptureStderr();
  debug_log("libpulse: Connection refused");
  const std::string error_output = testing::internal::GetCapturedStderr();
  EXPECT_NE(error_output.find("  libpulse: Connection refused\n"), std::string::npos);
  EXPECT_FALSE(fs::exists(folder_ / "missing"));
}

TEST(program_folder, is_the_running_program_s_folder_unless_pointed_elsewhere) {
  set_program_folder({});
  EXPECT_EQ(fs::path(program_folder()), fs::canonical("/proc/self/exe").parent_path());
  set_program_folder("/opt/morvane");
  EXPECT_EQ(program_folder(), "/opt/morvane");
  set_program_folder({});
}

}  // namespace
