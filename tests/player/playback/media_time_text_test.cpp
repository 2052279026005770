#include "playback/media_time_text.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint64_t second = 10'000'000;

TEST(media_time_text, shows_hours_only_where_there_are_whole_hours) {
  struct {
    std::uint64_t position_s;
    std::uint64_t duration_s;
    const char* expected;
  } rows[] = {
      {65, 180, "01:05 / 03:00 "},
      {3725, 4000, "1:02:05 / 1:06:40 "},
      {0, 59 * 60, "00:00 / 59:00 "},
      {61, 3600, "01:01 / 1:00:00 "},
      {3599, 3599, "59:59 / 59:59 "},
      {0, 0, "00:00 / 00:00 "},
      {36000, 36001, "10:00:00 / 10:00:01 "},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(media_time_text(row.position_s * second, row.duration_s * second), row.expected);
  }
  EXPECT_EQ(media_time_text(65 * second + second - 1, 180 * second), "01:05 / 03:00 ")
      << "parts of a second are truncated";
}

}  // namespace
