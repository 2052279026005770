#include "service/service_addresses.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "service/service_endpoints.h"

namespace {

const std::string tool = "http://tool.example";
const std::string web = "http://web.example";

class service_addresses : public testing::Test {
 protected:
  void SetUp() override {
    setenv("MORVANE_TOOL_BASE", tool.c_str(), 1);
    setenv("MORVANE_WEB_BASE", web.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("MORVANE_TOOL_BASE");
    unsetenv("MORVANE_WEB_BASE");
  }
};

TEST_F(service_addresses, compositions_of_the_playing_track_and_the_session) {
  struct {
    const char* name;
    std::string composed;
    std::string expected;
  } cases[] = {
      {"media address", media_address("a/b/song.wma"), tool + "/media.lib/a/b/song.wma"},
      {"play notice", play_notice_address("song.wma", "7"),
       tool + "/web_software/media_player_current_play_file.aspx?v_file_name=song.wma&v_user_id=7"},
      {"stream", stream_address("song.wma", "7", "u-1"),
       tool + "/web_software/media_player_current_play_file_redirect.aspx?v_file_name=song.wma"
              "&v_cmd=0&vuserid=7&vuuid=u-1"},
      {"size", size_address(), tool + "/web_software/get_music_file_size.aspx?v_cmd=0"},
      {"uuid page keeps its double slash", user_uuid_address(),
       tool + "//web_software/get_user_uuid.aspx"},
      {"automatic login home", auto_login_home_address("u-1"),
       web + "/comm/user_login_in.aspx?vuuid=u-1&vpath=" + web},
      {"automatic login channel", auto_login_channel_address("u-1", "7"),
       web + "/comm/user_login_in.aspx?vuuid=u-1&vpath=" + web + "/channel/user/default/?userId=7"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.composed, c.expected) << c.name;
}

TEST_F(service_addresses, before_login_the_keys_are_sent_bare_and_nothing_is_encoded) {
  EXPECT_EQ(play_notice_address("song.wma", ""),
            tool +
                "/web_software/media_player_current_play_file.aspx?v_file_name=song.wma"
                "&v_user_id=");
  EXPECT_TRUE(stream_address("a b.wma", "", "").ends_with("a b.wma&v_cmd=0&vuserid=&vuuid="));
  EXPECT_EQ(auto_login_home_address(""), web + "/comm/user_login_in.aspx?vuuid=&vpath=" + web);
}

TEST_F(service_addresses, every_entry_is_on_its_host_and_only_35_and_38_on_the_web_base) {
  for (int index = 0; index < service_endpoint_count; ++index) {
    const auto url = get_service_url(index);
    const bool on_web = index == 35 || index == 38;
    EXPECT_TRUE(url.starts_with((on_web ? web : tool) + "/")) << index << " " << url;
    EXPECT_GT(url.size(), (on_web ? web : tool).size()) << index;
  }
  EXPECT_EQ(get_service_url(7),
            tool + "/web_software/media_player_current_play_file_redirect.aspx?v_file_name=");
  EXPECT_EQ(get_service_url(41),
            tool + "/web_software/play_list_get_max_capacity_of_play_list.aspx");
  EXPECT_EQ(get_service_url(42), "");
  EXPECT_EQ(get_service_url(-1), "");
}

TEST_F(service_addresses, the_start_page_and_entry_1_are_one_address) {
  EXPECT_EQ(get_service_url(1), get_service_url(19));
  EXPECT_EQ(get_service_url(4), tool + "/");
}

}  // namespace
