#include "service_server.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <string>

#include "session_store.h"
#include "support/running_service.h"

namespace {

using morvane_service::session_store;

httplib::Result log_in(httplib::Client& client, const std::string& name,
                       const std::string& password) {
  httplib::Params form{{"v_user_name", name}, {"v_password", password}};
  return client.Post("/web_client/login.aspx", form);
}

std::string session_cookie_of(const httplib::Result& reply) {
  return session_store::token_in_cookie_header(reply->get_header_value("Set-Cookie"));
}

TEST(service_pages, start_page_offers_the_login_form_in_both_languages) {
  running_service service;
  httplib::Client client(service.base_url());
  auto reply = client.Get("/web_client/default.aspx");
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 200);
  EXPECT_EQ(reply->get_header_value("Content-Type"), "text/html; charset=utf-8");
  EXPECT_NE(reply->body.find("用户登录 Sign in"), std::string::npos);
  EXPECT_NE(reply->body.find("action=\"/web_client/login.aspx\""), std::string::npos);
  EXPECT_NE(reply->body.find("晨潮"), std::string::npos) << "the catalogue is listed";
}

TEST(service_pages, login_sets_a_session_cookie_that_the_start_page_recognises) {
  running_service service;
  httplib::Client client(service.base_url());
  auto login = log_in(client, "demo", "demo");
  ASSERT_TRUE(login);
  EXPECT_EQ(login->status, 302);
  EXPECT_EQ(login->get_header_value("Location"), "/web_client/default.aspx?v_login=1");
  auto token = session_cookie_of(login);
  ASSERT_EQ(token.size(), 32u);

  auto page = client.Get("/web_client/default.aspx",
                         {{"Cookie", std::string(session_store::cookie_name) + "=" + token}});
  ASSERT_TRUE(page);
  EXPECT_NE(page->body.find("欢迎回来, 演示用户"), std::string::npos);
  EXPECT_NE(page->body.find("<p id=\"user_id\">10001</p>"), std::string::npos);
  EXPECT_EQ(page->body.find("用户登录"), std::string::npos);
  EXPECT_EQ(page->body.find("on_dispatch_set_xxx_id"), std::string::npos)
      << "only the page right after a login hands the user over";

  auto after_login =
      client.Get("/web_client/default.aspx?v_login=1",
                 {{"Cookie", std::string(session_store::cookie_name) + "=" + token}});
  ASSERT_TRUE(after_login);
  EXPECT_NE(after_login->body.find("window.external.on_dispatch_set_xxx_id(10001);"),
            std::string::npos);
}

TEST(service_pages, wrong_password_or_unknown_session_gets_the_form_again) {
  running_service service;
  httplib::Client client(service.base_url());
  auto login = log_in(client, "demo", "wrong");
  ASSERT_TRUE(login);
  EXPECT_EQ(login->status, 200);
  EXPECT_FALSE(login->has_header("Set-Cookie"));
  EXPECT_NE(login->body.find("用户名或密码错误"), std::string::npos);

  auto page = client.Get("/web_client/default.aspx",
                         {{"Cookie", std::string(session_store::cookie_name) + "=forged"}});
  ASSERT_TRUE(page);
  EXPECT_NE(page->body.find("用户登录"), std::string::npos);
}

TEST(service_pages, sessions_are_kept_apart_per_user) {
  running_service service;
  httplib::Client client(service.base_url());
  auto first = session_cookie_of(log_in(client, "demo", "demo"));
  auto second = session_cookie_of(log_in(client, "lin", "lin2026"));
  EXPECT_NE(first, second);
  auto page = client.Get("/web_client/default.aspx",
                         {{"Cookie", std::string(session_store::cookie_name) + "=" + second}});
  ASSERT_TRUE(page);
  EXPECT_NE(page->body.find("<p id=\"user_id\">10002</p>"), std::string::npos);
}

TEST(service_pages, both_adverts_are_pages) {
  running_service service;
  httplib::Client client(service.base_url());
  for (const char* path : {"/web_client/player_ad.aspx", "/web_client/down_music_ad.aspx"}) {
    auto reply = client.Get(path);
    ASSERT_TRUE(reply) << path;
    EXPECT_EQ(reply->status, 200) << path;
    EXPECT_NE(reply->body.find("<html"), std::string::npos) << path;
  }
}

TEST(session_cookie, is_found_among_other_cookies) {
  struct {
    const char* header;
    const char* token;
  } cases[] = {
      {"MORVANE_SESSION=abc", "abc"},
      {"a=1; MORVANE_SESSION=abc; b=2", "abc"},
      {"a=1;MORVANE_SESSION=abc", "abc"},
      {"XMORVANE_SESSION=abc", ""},
      {"MORVANE_SESSION", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(session_store::token_in_cookie_header(c.header), c.token) << c.header;
  }
}

TEST(service_binding, refuses_addresses_other_than_loopback) {
  for (const char* host : {"0.0.0.0", "192.168.1.5", "example.com", "::"}) {
    morvane_service::service_server server(MORVANE_SERVICE_DATA_DIR);
    std::string error;
    EXPECT_FALSE(server.bind(host, 0, error)) << host;
    EXPECT_NE(error.find("loopback"), std::string::npos) << error;
  }
}

TEST(service_binding, refuses_a_port_already_in_use) {
  running_service first;
  morvane_service::service_server second(MORVANE_SERVICE_DATA_DIR);
  std::string error;
  EXPECT_FALSE(second.bind("127.0.0.1", first.port(), error));
  EXPECT_NE(error.find("Address already in use"), std::string::npos) << error;
}

TEST(service_binding, refuses_a_data_folder_without_catalogue) {
  morvane_service::service_server server("/nonexistent/morvane");
  std::string error;
  EXPECT_FALSE(server.bind("127.0.0.1", 0, error));
  EXPECT_NE(error.find("no catalogue"), std::string::npos) << error;
}

}  // namespace
