// The server play list and download pages, spoken to with a plain HTTP client so they
// are checked apart from the player's own client.
#include <gtest/gtest.h>
#include <httplib.h>

#include <string>

#include "download_pages.h"
#include "session_store.h"
#include "support/running_service.h"

namespace {

using morvane_service::session_store;

class signed_in {
 public:
  explicit signed_in(running_service& service) : client_(service.base_url()) {
    auto login = client_.Post("/web_client/login.aspx",
                              httplib::Params{{"v_user_name", "demo"}, {"v_password", "demo"}});
    EXPECT_TRUE(login);
    if (login) {
      cookie_ = {{"Cookie", std::string(session_store::cookie_name) + "=" +
                                session_store::token_in_cookie_header(
                                    login->get_header_value("Set-Cookie"))}};
    }
  }
  std::string get(const std::string& path) {
    auto reply = client_.Get("/web_software/" + path, cookie_);
    return reply ? reply->body : "<no reply>";
  }
  std::string save(const std::string& body) {
    auto reply = client_.Post("/web_software/play_list_save_play_items_by_xml.aspx", cookie_, body,
                              "application/x-www-form-urlencoded");
    return reply ? reply->body : "<no reply>";
  }

 private:
  httplib::Client client_;
  httplib::Headers cookie_;
};

TEST(service_list_pages, without_a_session_every_page_answers_nothing) {
  running_service service;
  httplib::Client client(service.base_url());
  for (const char* page :
       {"play_list_get_all_play_list_on_server.aspx", "play_list_check_user_permission.aspx",
        "play_list_create_a_play_list_on_server.aspx?x",
        "play_list_get_max_capacity_of_play_list.aspx",
        "down_music_number_new_0.aspx?vid=10001&vpath=x", "get_morvane_status.aspx?v_cmd=0",
        "down_music_one_music_value.aspx"}) {
    auto reply = client.Get(std::string("/web_software/") + page);
    ASSERT_TRUE(reply) << page;
    EXPECT_EQ(reply->body, "") << page;
  }
}

TEST(service_list_pages, lists_per_user_with_the_permission_rule_and_capacity) {
  running_service service;
  signed_in user(service);
  EXPECT_EQ(user.get("play_list_get_all_play_list_on_server.aspx"), "");
  EXPECT_EQ(user.get("play_list_get_max_capacity_of_play_list.aspx"), "50");
  for (const char* name : {"A", "%E4%B8%AD", "C"}) {
    EXPECT_EQ(user.get("play_list_check_user_permission.aspx"), "ok");
    EXPECT_EQ(user.get(std::string("play_list_create_a_play_list_on_server.aspx?") + name), "yes");
  }
  EXPECT_EQ(user.get("play_list_check_user_permission.aspx"), "no");
  EXPECT_EQ(user.get("play_list_create_a_play_list_on_server.aspx?D"), "no");
  EXPECT_EQ(user.get("play_list_create_a_play_list_on_server.aspx?B&0&1"), "yes");
  EXPECT_EQ(user.get("play_list_create_a_play_list_on_server.aspx?B&0&99"), "no");
  const std::string lists = user.get("play_list_get_all_play_list_on_server.aspx");
  EXPECT_EQ(lists.find("1``````B``````"), 0u) << lists;
  EXPECT_NE(lists.find("||||||2``````中``````"), std::string::npos) << lists;

  EXPECT_EQ(user.save("v_save_type_id=1&v_type_id=1&v_music_ids=short_bell|mountain_echo|nope|"),
            "ok");
  EXPECT_EQ(user.get("play_list_down_play_items.aspx?v_play_list_id=1"),
            "Mountain Echo``````hill/mountain_echo.wma``````/web_client/album.aspx?&vid=2||||||"
            "Short Bell``````hill/short_bell.mp3``````/web_client/album.aspx?&vid=2");
  EXPECT_EQ(user.get("play_list_current_have_the_number_of_music_items.aspx?v_pid=1"), "48");
  EXPECT_EQ(user.get("play_list_current_have_the_number_of_music_items.aspx?v_pid=99"), "0");
  std::string many;
  for (int i = 0; i < 49; ++i) many += "short_bell|";
  EXPECT_EQ(user.save("v_save_type_id=2&v_type_id=1&v_music_ids=" + many), "no") << "over 50";
  EXPECT_EQ(user.save("v_save_type_id=1&v_type_id=1&v_music_ids=" + many), "ok");
  EXPECT_EQ(user.get("play_list_current_have_the_number_of_music_items.aspx?v_pid=1"), "1");

  EXPECT_EQ(user.get("play_list_delx_a_play_list_on_server.aspx?v_ids=1|3|"), "ok");
  EXPECT_EQ(user.get("play_list_get_all_play_list_on_server.aspx").find("2``````中"), 0u);
  EXPECT_EQ(user.get("play_list_check_user_permission.aspx"), "ok");
}

TEST(service_list_pages, downloads_are_metered_by_allowance_then_points) {
  running_service service;
  signed_in user(service);
  const std::string where = "?vid=10001&vpath=media.lib/sea/morning_tide.mp3";
  EXPECT_EQ(user.get("down_music_number_new_0.aspx" + where), "3");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(user.get("down_music_number_new.aspx" + where), "ok");
  EXPECT_EQ(user.get("down_music_number_new_0.aspx" + where),
            morvane_service::allowance_exhausted_marker);
  EXPECT_EQ(user.get("get_morvane_status.aspx?v_cmd=0"), "1") << "7 of 10 left in all";
  EXPECT_EQ(user.get("get_morvane_status.aspx?v_cmd=1"), "0");
  EXPECT_EQ(user.get("open_my_service.aspx?v_type=0"), "1");
  EXPECT_EQ(user.get("get_morvane_status.aspx?v_cmd=1"), "1");

  struct {
    std::string page, reply;
  } rows[] = {
      {"is_down_music_free.aspx?v_file_name=short_bell.mp3", "1"},
      {"down_music_one_music_value.aspx", "0"},
      {"is_down_music_free.aspx?v_file_name=morning_tide.mp3", "0"},
      {"down_music_album_can_be_down_now.aspx?v_m_id=morning_tide.mp3", "yes"},
      {"down_music_one_music_value.aspx", "2"},
      {"get_morvane_status.aspx?v_cmd=2", "1"},
      {"down_music_number_consume_JF.aspx?v_file_name=morning_tide.mp3", "ok"},
      {"down_music_album_can_be_down_now.aspx?v_m_id=silent_film.wma", "no"},
  };
  for (const auto& row : rows) EXPECT_EQ(user.get(row.page), row.reply) << row.page;
}

}  // namespace
