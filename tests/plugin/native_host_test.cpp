// The native messaging host program as a browser runs it, with a receiver that follows
// the player's protocol standing in for the player.
#include <gtest/gtest.h>

#include <QTest>

#include "common/c_config_store.h"
#include "common/instance_marker_name.h"
#include "hand_off_receiver.h"
#include "native_host_client.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;

class native_host_test : public testing::Test {
 protected:
  void SetUp() override { c_config_store::write_string("path", "/bin/true"); }
  native_host_client host_{TESSALY_HOST_PROGRAM};
};

TEST_F(native_host_test, answers_each_call_by_member_name) {
  host_.send({{"id", 1}, {"call", "core_current_version"}});
  EXPECT_EQ(host_.receive(), (json{{"id", 1}, {"result", 0}, {"value", 1}}));
  host_.send({{"id", "x"}, {"call", "core_no_such_member"}});
  auto reply = host_.receive();
  ASSERT_TRUE(reply);
  EXPECT_EQ((*reply)["id"], "x");
  EXPECT_TRUE(reply->contains("error"));
}

TEST_F(native_host_test, survives_what_is_not_a_call) {
  const std::string bad_messages[] = {
      "{\"id\": 1, \"call\": ",                                         // cut short
      "[1, 2, 3]",                                                      // not an object
      "",                                                               // nothing
      "\xff\xfe{}",                                                     // not UTF-8
      R"({"id": 2})",                                                   // no member
      R"({"id": 3, "call": "core_play_one_music", "text": {"a": 1}})",  // text of no kind
      R"({"id": 4, "call": "core_play_one_music", "text": 1.5})",
  };
  for (const auto& message : bad_messages) {
    host_.send_raw(message);
    auto reply = host_.receive();
    ASSERT_TRUE(reply) << message;
    EXPECT_TRUE(reply->contains("error")) << message;
  }
  host_.send({{"id", 5}, {"call", "core_current_version"}});
  EXPECT_EQ(host_.receive(), (json{{"id", 5}, {"result", 0}, {"value", 1}}));
}

TEST_F(native_host_test, a_message_over_the_limit_is_skipped_whole) {
  std::string huge(64u << 20, 'a');
  huge[0] = '"';
  huge.back() = '"';
  huge += "x";  // one byte over the limit
  host_.send_raw(huge);
  auto reply = host_.receive(20s);
  ASSERT_TRUE(reply);
  EXPECT_TRUE(reply->contains("error"));
  host_.send({{"id", 6}, {"call", "core_current_version"}});
  EXPECT_EQ(host_.receive(), (json{{"id", 6}, {"result", 0}, {"value", 1}}));
}

TEST_F(native_host_test, texts_reach_the_player_as_utf8_and_the_host_ends_after_its_hand_offs) {
  hand_off_receiver receiver(instance_socket_name());
  const std::string big(1u << 20, 'b');
  host_.send_raw(R"({"id": 1, "call": "core_play_one_music", "text": "a\ud800z"})");
  host_.send({{"id", 2},
              {
                  "call",
                  "core_play_all_music",
              },
              {"text", "晨潮``````港口灯火"}});
  host_.send({{"id", 3}, {"call", "core_play_one_music"}, {"text", nullptr}});
  host_.send({{"id", 4}, {"call", "core_play_all_music"}, {"text", big}});
  for (int id = 1; id <= 4; ++id) {
    EXPECT_EQ(host_.receive(), (json{{"id", id}, {"result", 0}}));
  }
  // The browser lets go at once; the host stays until its hand-offs are delivered.
  host_.close_input();
  EXPECT_EQ(host_.wait(15s), 0);
  auto got = receiver.received();
  std::multiset<std::string> delivered;
  for (const auto& delivery : got) delivered.insert(delivery.text);
  EXPECT_EQ(delivered, (std::multiset<std::string>{"a?z", "晨潮``````港口灯火", "", big}));
}

}  // namespace
