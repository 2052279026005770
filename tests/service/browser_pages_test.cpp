// The pages of the player's embedded browser as plain HTTP: the login and its cookies,
// the catalogue's payloads, album pages, registration and notices. What their script
// does inside the player is tested with the embedded browser itself.
#include "browser_pages.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <string>
#include <vector>

#include "session_store.h"
#include "support/running_service.h"

namespace {

using morvane_service::remembered_name_cookie;
using morvane_service::session_store;

std::vector<std::string> set_cookies(const httplib::Result& reply) {
  std::vector<std::string> cookies;
  auto range = reply->headers.equal_range("Set-Cookie");
  for (auto it = range.first; it != range.second; ++it) cookies.push_back(it->second);
  return cookies;
}

bool contains(const std::string& text, const std::string& piece) {
  return text.find(piece) != std::string::npos;
}

class browser_pages : public testing::Test {
 protected:
  httplib::Result log_in(const std::string& name, const std::string& password, bool remember) {
    httplib::Params form{{"v_user_name", name}, {"v_password", password}};
    if (remember) form.emplace("v_remember", "1");
    return client_.Post("/comm/user_login_in.aspx", form);
  }

  running_service service_;
  httplib::Client client_{service_.base_url()};
};

TEST_F(browser_pages, the_login_page_has_a_form_and_a_popup_link) {
  auto page = client_.Get("/comm/user_login_in.aspx");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_TRUE(contains(page->body, "action=\"/comm/user_login_in.aspx\""));
  EXPECT_TRUE(contains(page->body, "window.open('/comm/find_password.aspx'"));
  EXPECT_TRUE(contains(page->body, "id=\"v_user_name\" name=\"v_user_name\" value=\"\""));

  auto remembered = client_.Get("/comm/user_login_in.aspx",
                                {{"Cookie", std::string(remembered_name_cookie) + "=lin"}});
  ASSERT_TRUE(remembered);
  EXPECT_TRUE(contains(remembered->body, "name=\"v_user_name\" value=\"lin\""));
  auto popup = client_.Get("/comm/find_password.aspx");
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->status, 200);
}

TEST_F(browser_pages, login_sets_a_session_cookie_and_remembers_the_name_only_when_asked) {
  auto plain = log_in("demo", "demo", false);
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->status, 302);
  EXPECT_EQ(plain->get_header_value("Location"), "/web_client/default.aspx?v_login=1");
  auto cookies = set_cookies(plain);
  ASSERT_EQ(cookies.size(), 1u);
  EXPECT_EQ(cookies[0].rfind(std::string(session_store::cookie_name) + "=", 0), 0u);
  EXPECT_TRUE(contains(cookies[0], "HttpOnly"));
  EXPECT_FALSE(contains(cookies[0], "Max-Age")) << "the session ends with the browser";

  auto remembered = log_in("lin", "lin2026", true);
  ASSERT_TRUE(remembered);
  cookies = set_cookies(remembered);
  ASSERT_EQ(cookies.size(), 2u);
  EXPECT_EQ(cookies[1], std::string(remembered_name_cookie) + "=lin; Path=/; Max-Age=2592000");

  auto wrong = log_in("demo", "nope", true);
  ASSERT_TRUE(wrong);
  EXPECT_EQ(wrong->status, 200);
  EXPECT_TRUE(set_cookies(wrong).empty());
  EXPECT_TRUE(contains(wrong->body, "用户名或密码错误"));
}

TEST_F(browser_pages, logout_drops_the_session_cookie) {
  auto reply = client_.Get("/comm/user_logout.aspx");
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 302);
  EXPECT_EQ(set_cookies(reply), std::vector<std::string>{std::string(session_store::cookie_name) +
                                                         "=; Path=/; Max-Age=0"});
}

TEST_F(browser_pages, the_catalogue_hands_over_records_of_the_payload_grammar) {
  auto page = client_.Get("/web_client/music_list.aspx");
  ASSERT_TRUE(page);
  const std::string& body = page->body;
  EXPECT_TRUE(contains(body,
                       "'Morning Tide#1||||||晨潮#1||||||sea/morning_tide.wma||||||"
                       "web_software/get_album_picture.aspx?&vid=1&vsize=40&vtype=1'"));
  EXPECT_TRUE(contains(body,
                       "'Mountain Echo#5||||||山谷回声#5||||||hill/mountain_echo.wma||||||"
                       "web_software/get_album_picture.aspx?&vid=2&vsize=40&vtype=1'"));
  EXPECT_FALSE(contains(body, "silent_film")) << "files without sound are not offered";
  for (const char* call : {"on_dispatch_play_one_music", "on_dispatch_play_all_music",
                           "on_dispatch_add_file_to_my_play_list", "on_dispatch_down_music"}) {
    EXPECT_TRUE(contains(body, call)) << call;
  }
  EXPECT_TRUE(contains(body, "download('morning_tide.wma')"));
  EXPECT_FALSE(contains(body, "<script>play_one("));

  auto playing = client_.Get("/web_client/music_list.aspx?v_play=mountain_echo.wma");
  ASSERT_TRUE(playing);
  EXPECT_TRUE(contains(playing->body, "<script>play_one(4);</script>"));
  auto several =
      client_.Get("/web_client/music_list.aspx?v_play=short_bell.mp3&v_play=morning_tide.wma");
  ASSERT_TRUE(several);
  EXPECT_TRUE(contains(several->body, "<script>play_one(5);</script>\n<script>play_one(0);"));
}

TEST_F(browser_pages, album_pages_show_the_section_each_command_asks_for) {
  struct {
    const char* command;
    const char* section;
  } pages[] = {{"0", "id=\"details\""},
               {"3", "id=\"details\""},
               {"1", "id=\"comments\""},
               {"2", "id=\"rating\""}};
  for (const auto& expected : pages) {
    auto page = client_.Get(std::string("/web_client/content/album_detail.aspx?id=2&vcmd=") +
                            expected.command);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_TRUE(contains(page->body, "<h2 id=\"album\">Hill Songs 山之歌</h2>"));
    EXPECT_TRUE(contains(page->body, expected.section)) << expected.command;
    EXPECT_TRUE(contains(page->body, "hill/short_bell.mp3"));
    EXPECT_FALSE(contains(page->body, "sea/morning_tide.wma")) << "only the album's tracks";
  }
  auto missing = client_.Get("/web_client/content/album_detail.aspx?id=99&vcmd=0");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->status, 404);
}

TEST_F(browser_pages, registration_opens_its_terms_in_a_popup_and_notices_ask_the_player) {
  auto registration = client_.Get("/web/Reg/Register.aspx");
  ASSERT_TRUE(registration);
  EXPECT_TRUE(contains(registration->body, "window.open('/web/Reg/agreement.aspx'"));
  auto terms = client_.Get("/web/Reg/agreement.aspx");
  ASSERT_TRUE(terms);
  EXPECT_EQ(terms->status, 200);
  auto notices = client_.Get("/web_client/message.aspx");
  ASSERT_TRUE(notices);
  EXPECT_TRUE(contains(notices->body, "alert('"));
  EXPECT_TRUE(contains(notices->body, "confirm('"));
}

}  // namespace
