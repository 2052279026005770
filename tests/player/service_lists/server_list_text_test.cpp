// The server play list replies as the dialogs read them and the music ids they upload.
#include "service_lists/server_list_text.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace server_list_text;

const std::string rs = "||||||";
const std::string fs = "``````";

TEST(server_list_text, only_three_field_list_records_count_in_reply_order) {
  struct {
    std::string reply;
    std::vector<int> ids;
    std::vector<std::string> names;
  } rows[] = {
      {"12" + fs + "Rock" + fs + "2026-01-02" + rs + "5" + fs + "爵士" + fs + "2026-02-03",
       {12, 5},
       {"Rock", "爵士"}},
      {"1" + fs + "two fields" + rs + "2" + fs + "B" + fs + "t", {2}, {"B"}},
      {"1" + fs + "A" + fs + "t" + fs + "four" + rs + "3" + fs + "C" + fs + "t", {3}, {"C"}},
      {rs + rs + "4" + fs + "D" + fs + "t" + rs + rs + rs, {4}, {"D"}},
      {"4" + fs + fs + "D" + fs + "t" + fs, {4}, {"D"}},
      {"x7" + fs + "E" + fs + "t", {0}, {"E"}},
      {"", {}, {}},
  };
  for (const auto& row : rows) {
    const auto lists = server_lists(row.reply);
    std::vector<int> ids;
    std::vector<std::string> names;
    for (const auto& list : lists) {
      ids.push_back(list.id);
      names.push_back(list.name);
    }
    EXPECT_EQ(ids, row.ids) << row.reply;
    EXPECT_EQ(names, row.names) << row.reply;
  }
}

TEST(server_list_text, item_records_and_the_count_of_every_record) {
  const std::string reply = "A" + fs + "a/1.wma" + fs + "x&vid=1" + rs + "B" + fs + "b/2.mp3" + rs +
                            "O'Neil" + fs + "c/3.mp3" + fs + "y&vid=2";
  const auto tracks = server_tracks(reply);
  ASSERT_EQ(tracks.size(), 2u);
  EXPECT_EQ(tracks[0].title, "A");
  EXPECT_EQ(tracks[0].music_url, "a/1.wma");
  EXPECT_EQ(tracks[0].album_url, "x&vid=1");
  EXPECT_EQ(tracks[1].title, "O'Neil");
  EXPECT_EQ(records(reply).size(), 3u);
}

TEST(server_list_text, music_ids_from_local_addresses) {
  struct {
    std::string url, id;
  } rows[] = {
      {"x/y/AB12.MP3", "ab12"},
      {"sea/harbour_lights.wma", "harbour_lights"},
      {"Short_Bell.Wma", "short_bell"},
      {"a/b.mp3.wma/", "b"},
      {"a/x.mp3x.wma", "xx"},
      {"a/ÄB.MP3", "Äb"},
      {"", ""},
      {"///", ""},
  };
  for (const auto& row : rows) EXPECT_EQ(music_id(row.url), row.id) << row.url;
}

TEST(server_list_text, decimal_replies_read_like_atoi) {
  struct {
    std::string reply;
    int value;
  } rows[] = {{"30", 30},
              {"29 ", 29},
              {" 7", 7},
              {"12abc", 12},
              {"abc", 0},
              {"", 0},
              {"-3", -3},
              {"4294967297", std::numeric_limits<int>::max()},
              {"-99999999999999999999", std::numeric_limits<int>::min()}};
  for (const auto& row : rows) EXPECT_EQ(reply_number(row.reply), row.value) << row.reply;
}

}  // namespace
