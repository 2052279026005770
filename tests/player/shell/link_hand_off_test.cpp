// Links of the player's scheme and the launcher's hand-off client, against the player's
// real hand-off server in this process.
#include "shell/link_hand_off.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/instance_marker_name.h"
#include "shell/c_hand_off_server.h"
#include "support/qt_wait.h"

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
      {"morvane:%4", "%4"},
      {"morvane:%zz%41", "%zzA"},
      {"morvane:%00x", std::string("\0x", 2)},
      {"morvan:abcd", std::nullopt},
      {"http://example.org/morvane:abcd", std::nullopt},
      {"--verbose", std::nullopt},
      {"", std::nullopt},
  };
  for (const row& r : rows) {
    EXPECT_EQ(play_text_of_link(r.argument), r.text) << r.argument;
  }
}

TEST(link_hand_off, the_first_link_after_the_program_itself_is_the_one_followed) {
  EXPECT_EQ(play_text_of_arguments({"morvane:program", "--x", "morvane:a", "morvane:b"}), "a");
  EXPECT_EQ(play_text_of_arguments({"morvane", "--x"}), std::nullopt);
  EXPECT_EQ(play_text_of_arguments({}), std::nullopt);
}

TEST(link_hand_off, with_no_player_running_nothing_is_sent) {
  EXPECT_EQ(hand_to_running_player("abcd"), hand_off_result::no_player);
  // A socket file left by a player that crashed: nobody listens on it.
  QFile stale(QString::fromStdString(instance_socket_name()));
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  stale.close();
  EXPECT_EQ(hand_to_running_player("abcd"), hand_off_result::no_player);
  QFile::remove(stale.fileName());
}

TEST(link_hand_off, a_running_player_takes_the_text_and_answers) {
  std::vector<std::string> received;
  c_hand_off_server server([&](const std::string& text) { received.push_back(text); });
  ASSERT_TRUE(server.listen(instance_socket_name()));
  for (const std::string& text :
       {std::string("晨潮||||||x"), std::string(), std::string(70000, 'z')}) {
    received.clear();
    std::atomic<bool> done = false;
    hand_off_result result = hand_off_result::no_player;
    // The client blocks until the answer, which this thread's event loop sends.
    std::thread client([&] {
      result = hand_to_running_player(text);
      done = true;
    });
    EXPECT_TRUE(wait_until([&] { return done.load(); }, 10000));
    client.join();
    EXPECT_EQ(result, hand_off_result::delivered);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], text);
  }
}

}  // namespace
