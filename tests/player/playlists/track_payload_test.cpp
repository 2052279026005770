#include "playlists/track_payload.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string fs = "||||||";
const std::string rs = "``````";

std::string record(const std::string& english, const std::string& chinese,
                   const std::string& music) {
  return english + fs + chinese + fs + music + fs + "album.aspx?vid=7";
}

TEST(track_payload_test, one_record_keeps_titles_before_their_last_hash) {
  track_payload::track_record got;
  ASSERT_TRUE(track_payload::one(record("A#b#3", "甲#3", "x/a.mp3"), got));
  EXPECT_EQ(got.title_english, "A#b");
  EXPECT_EQ(got.title_chinese, "甲");
  EXPECT_EQ(got.music_url, "x/a.mp3");
  EXPECT_EQ(got.album_url, "album.aspx?vid=7");

  ASSERT_TRUE(track_payload::one(record("no hash", "无", "x/b.mp3"), got));
  EXPECT_EQ(got.title_english, "") << "a title without # has nothing before it";
  EXPECT_FALSE(track_payload::one("only" + fs + "three" + fs + "fields", got));
  EXPECT_FALSE(track_payload::one("", got));
  EXPECT_FALSE(track_payload::one(fs + fs + fs + fs, got)) << "empty fields are not fields";
}

TEST(track_payload_test, all_records_in_order_with_short_ones_counted_and_the_autoplay_mark) {
  struct row {
    std::string payload;
    std::size_t tracks;
    int rejected;
    bool autoplay;
  };
  const row rows[] = {
      {record("A#1", "甲#1", "q/1.mp3") + rs + record("B#1", "乙#1", "q/2.mp3"), 2, 0, true},
      {rs + fs + record("A#1", "甲#1", "q/1.mp3"), 1, 0, false},
      {fs + rs + record("A#1", "甲#1", "q/1.mp3"), 1, 1, true},
      {"a" + fs + "b" + rs + record("A#1", "甲#1", "q/1.mp3") + rs + "c", 1, 2, true},
      {"", 0, 0, true},
      {rs + rs + rs, 0, 0, true},
  };
  for (const auto& r : rows) {
    const auto got = track_payload::all(r.payload);
    EXPECT_EQ(got.tracks.size(), r.tracks) << r.payload;
    EXPECT_EQ(got.rejected, r.rejected) << r.payload;
    EXPECT_EQ(got.autoplay, r.autoplay) << r.payload;
  }
  const auto two =
      track_payload::all(record("A#1", "甲#1", "q/1.mp3") + rs + record("B#1", "乙#1", "q/2.mp3"));
  ASSERT_EQ(two.tracks.size(), 2u);
  EXPECT_EQ(two.tracks[0].music_url, "q/1.mp3");
  EXPECT_EQ(two.tracks[1].music_url, "q/2.mp3");
}

}  // namespace
