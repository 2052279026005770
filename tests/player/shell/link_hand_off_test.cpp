#include "shell/link_hand_off.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(link_hand_off, takes_the_percent_encoded_play_text_of_the_players_scheme_only) {
  struct row {
    const char* argument;
    std::optional<std::string> text;
  };
  const row rows[] = {
      {"morvane:abcd", "abcd"},
      {"morvane://abcd", "abcd"},
      {"MORVANE:abcd", "abcd"},
      {"morvane:", ""},
      {"morvane:a%7C%7C%7C%7C%7C%7Cb%60%60%60%60%60%60c", "a||||||b``````c"},
      {"morvane:%E6%99%A8%E6%BD%AE", "晨潮"},
      {"morvane:100%", "100%"},
      {"http://example.org/morvane:abcd", std::nullopt},
      {"--verbose", std::nullopt},
      {"", std::nullopt},
  };
  for (const row& r : rows) {
    EXPECT_EQ(play_text_of_link(QString::fromUtf8(r.argument)), r.text) << r.argument;
  }
}

TEST(link_hand_off, with_no_player_running_the_text_is_not_delivered) {
  EXPECT_FALSE(hand_to_running_player("abcd"));
}

}  // namespace
