// The switches a whole run of the service can be started with, for the fault matrix
// and the soak: a standing sign-in that outlives a restart, and faults of every text
// reply. Spoken to with a plain HTTP client.
#include <gtest/gtest.h>
#include <httplib.h>

#include <string>

#include "service_server.h"
#include "session_store.h"
#include "test_switches.h"

namespace {

using morvane_service::service_server;
using morvane_service::session_store;
using morvane_service::test_switches;

constexpr const char* uuid_page = "/web_software/get_user_uuid.aspx";

// A service of the build's catalogue whose start page signs everyone in as demo.
struct standing_service {
  service_server server{MORVANE_SERVICE_DATA_DIR};
  explicit standing_service(int port = 0) {
    EXPECT_TRUE(server.sign_in_everyone_as("demo", "demo"));
    std::string error;
    EXPECT_TRUE(server.bind("127.0.0.1", port, error)) << error;
    server.start();
  }
};

std::string cookie_of(const httplib::Result& reply) {
  return std::string(session_store::cookie_name) + "=" +
         session_store::token_in_cookie_header(reply->get_header_value("Set-Cookie"));
}

TEST(standing_sign_in, the_start_page_signs_in_a_visitor_and_the_session_outlives_a_restart) {
  std::string cookie;
  std::string uuid;
  int port = 0;
  {
    standing_service first;
    port = first.server.port();
    httplib::Client client(first.server.base_url());
    auto start = client.Get("/web_client/default.aspx");
    ASSERT_TRUE(start);
    EXPECT_EQ(start->status, 302);
    EXPECT_EQ(start->get_header_value("Location"), "/web_client/default.aspx?v_login=1");
    cookie = cookie_of(start);
    auto handed_over = client.Get("/web_client/default.aspx?v_login=1", {{"Cookie", cookie}});
    ASSERT_TRUE(handed_over);
    EXPECT_NE(handed_over->body.find("on_dispatch_set_xxx_id(10001);"), std::string::npos);
    auto first_uuid = client.Get(uuid_page, {{"Cookie", cookie}});
    ASSERT_TRUE(first_uuid);
    uuid = first_uuid->body;
    EXPECT_FALSE(uuid.empty());
  }
  standing_service again(port);
  httplib::Client client(again.server.base_url());
  auto page = client.Get("/web_client/default.aspx", {{"Cookie", cookie}});
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200) << "the old cookie is still a session";
  EXPECT_NE(page->body.find("<p id=\"user_id\">10001</p>"), std::string::npos);
  auto same_uuid = client.Get(uuid_page, {{"Cookie", cookie}});
  ASSERT_TRUE(same_uuid);
  EXPECT_EQ(same_uuid->body, uuid);
}

TEST(standing_sign_in, a_wrong_password_is_refused_and_the_start_page_asks_for_a_login) {
  service_server server(MORVANE_SERVICE_DATA_DIR);
  EXPECT_FALSE(server.sign_in_everyone_as("demo", "wrong"));
  std::string error;
  ASSERT_TRUE(server.bind("127.0.0.1", 0, error)) << error;
  server.start();
  httplib::Client client(server.base_url());
  auto start = client.Get("/web_client/default.aspx");
  ASSERT_TRUE(start);
  EXPECT_EQ(start->status, 200);
  EXPECT_NE(start->body.find("用户登录 Sign in"), std::string::npos);
}

// Restores the service-wide list however a test ends.
struct service_wide_faults {
  explicit service_wide_faults(const std::string& list) { test_switches::set_service_wide(list); }
  ~service_wide_faults() { test_switches::set_service_wide(""); }
};

// The standing user's session from the start page, and the login uuid the service
// answers without any fault.
class service_wide_faults_test : public ::testing::Test {
 protected:
  void SetUp() override {
    auto start = client.Get("/web_client/default.aspx");
    ASSERT_TRUE(start);
    session = {{"Cookie", cookie_of(start)}};
    auto plain = client.Get(uuid_page, session);
    ASSERT_TRUE(plain);
    uuid = plain->body;
  }

  standing_service service;
  httplib::Client client{service.server.base_url()};
  httplib::Headers session;
  std::string uuid;
};

TEST_F(service_wide_faults_test, apply_to_every_text_reply_that_names_none_of_its_own) {
  service_wide_faults faults("zero_byte");
  auto zeroed = client.Get(uuid_page, session);
  ASSERT_TRUE(zeroed);
  EXPECT_EQ(zeroed->body.size(), uuid.size() + 1);
  EXPECT_NE(zeroed->body.find('\0'), std::string::npos);

  auto own = client.Get(std::string(uuid_page) + "?morvane_test=cut_at:0", session);
  EXPECT_TRUE(!own || own->body.empty()) << "a request's own faults come first";
}

TEST_F(service_wide_faults_test, pad_to_makes_a_reply_of_that_many_bytes) {
  EXPECT_EQ(test_switches::parse("pad_to:1000").pad_to, 1000);
  service_wide_faults faults("pad_to:5000000");
  auto big = client.Get(uuid_page, session);
  ASSERT_TRUE(big);
  EXPECT_EQ(big->body.size(), 5000000u);
  EXPECT_EQ(big->get_header_value("Content-Length"), "5000000");
  EXPECT_EQ(big->body.substr(0, uuid.size()), uuid);
  EXPECT_EQ(big->body.find_first_not_of(' ', uuid.size()), std::string::npos);
}

}  // namespace
