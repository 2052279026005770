// The HTTP client against the bundled service over loopback: how replies are read,
// the form POST, and the one cookie store that every request shares.
// Threads: the cookie test runs requests on two other threads one after the other
// (joined in between); they share only the process-wide cookie store.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "service/c_cookie_store.h"
#include "service/c_http_client.h"
#include "service/c_url_encoder.h"
#include "service/http_post_error.h"
#include "session_store.h"
#include "support/running_service.h"

namespace {

class http_client : public testing::Test {
 protected:
  void SetUp() override { c_cookie_store::instance().clear(); }

  std::string reply(const std::string& body, const std::string& switches = "") const {
    auto url = service.base_url() + "/test/reply?v_body=" + c_url_encoder().url_encode(body);
    if (!switches.empty()) url += "&morvane_test=" + switches;
    return client.http_get_text(url);
  }

  void log_in() const {
    client.http_post_form(service.base_url() + "/web_client/login.aspx",
                          "v_user_name=demo&v_password=demo");
  }

  running_service service;
  c_http_client client;
};

// A loopback port that nothing listens on.
int closed_port() {
  const int probe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
  close(probe);
  return ntohs(address.sin_port);
}

TEST_F(http_client, text_get_reads_what_the_content_length_announces) {
  struct {
    const char* name;
    std::string body;
    std::string switches;
    std::string expected;
  } cases[] = {
      {"3 bytes with a length", "abc", "", "abc"},
      {"3 bytes without a length", "abc", "no_length", ""},
      {"cut at a zero byte", "abcdef", "zero_byte", "abc"},
      {"connection cut mid-body", "abcdef", "cut", "abc"},
      {"huge length, short body", "abcdef", "huge_length", "abcdef"},
      {"slow reply", "abc", "slow:300", "abc"},
      {"Chinese text as bytes", "晨潮", "", "晨潮"},
      {"trailing white space kept", "uuid \r\n", "", "uuid \r\n"},
      {"empty body", "", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(reply(c.body, c.switches), c.expected) << c.name;
}

TEST_F(http_client, blanks_and_control_bytes_are_encoded_and_every_other_byte_goes_as_it_is) {
  struct {
    std::string composed;
    std::string on_the_wire;
  } cases[] = {
      {"/test/target?v_file_name=short bell.mp3&v_user_id=7",
       "/test/target?v_file_name=short%20bell.mp3&v_user_id=7"},
      {"/test/target?vuuid=5f3a \r\n", "/test/target?vuuid=5f3a%20%0D%0A"},
      {"/test/target?a=\t\x01\x7F|", "/test/target?a=%09%01%7F|"},
      {"/test/target?a=%41{}^`\"<>&b=\xE4\xB8\xAD", "/test/target?a=%41{}^`\"<>&b=\xE4\xB8\xAD"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(client.http_get_text(service.base_url() + c.composed), c.on_the_wire) << c.composed;
  }
}

TEST_F(http_client, status_is_not_examined_and_failures_read_as_empty) {
  // The stream page answers 404 with a body when the session has no current file.
  EXPECT_EQ(client.http_get_text(
                service.base_url() +
                "/web_software/media_player_current_play_file_redirect.aspx?v_file_name=x"),
            "no current file");
  EXPECT_EQ(client.http_get_text("http://127.0.0.1:" + std::to_string(closed_port()) + "/"), "");
  EXPECT_EQ(client.http_get_text("not an address"), "");
  EXPECT_EQ(client.http_get_text("file:///etc/passwd"), "") << "only http is followed";
}

TEST_F(http_client, a_failed_request_is_logged_with_libcurl_s_reason_and_an_ended_one_is_not) {
  const std::string dead = "http://127.0.0.1:" + std::to_string(closed_port()) + "/dead";
  testing::internal::CaptureStderr();
  client.http_get_text(dead);
  // No Content-Length: the client ends the transfer itself, which is no failure.
  client.http_get_text(service.base_url() + "/test/reply?v_body=abc&morvane_test=no_length");
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("  libcurl: " + dead + ": Couldn't connect to server\n"), std::string::npos)
      << log;
  EXPECT_EQ(log.find("no_length"), std::string::npos) << log;
}

TEST_F(http_client, a_reply_that_stalls_ends_with_what_arrived) {
  // Headers arrive at once, the body never within the low-speed limit.
  EXPECT_EQ(reply("abc", "slow:40000"), "");
}

TEST_F(http_client, form_post_sends_the_body_and_a_failure_reaches_the_caller) {
  EXPECT_NO_THROW(log_in());
  EXPECT_EQ(client.http_get_text(service.base_url() + "/web_software/get_user_uuid.aspx").size(),
            32u);
  EXPECT_THROW(
      client.http_post_form("http://127.0.0.1:" + std::to_string(closed_port()) + "/x", "a=1"),
      http_post_error);
}

TEST_F(http_client, the_session_cookie_set_on_one_thread_goes_with_requests_of_another) {
  const auto uuid_page = service.base_url() + "//web_software/get_user_uuid.aspx";
  EXPECT_EQ(client.http_get_text(uuid_page), "") << "no session before login";

  std::thread([this] { log_in(); }).join();

  std::string uuid;
  std::string cookies;
  std::thread([&] {
    uuid = client.http_get_text(uuid_page);
    cookies = client.http_get_text(service.base_url() + "/test/cookie");
  }).join();
  EXPECT_EQ(uuid.size(), 32u);
  EXPECT_NE(cookies.find(std::string(morvane_service::session_store::cookie_name) + "="),
            std::string::npos)
      << cookies;
}

TEST_F(http_client, cookies_added_from_outside_go_with_the_next_request) {
  auto& store = c_cookie_store::instance();
  ASSERT_TRUE(store.add_cookie({.domain = "127.0.0.1", .name = "from_browser", .value = "v1"}));
  EXPECT_FALSE(store.add_cookie({.domain = "127.0.0.1", .name = "bad", .value = "a\tb"}));
  EXPECT_FALSE(store.add_cookie({.domain = "", .name = "no_domain", .value = "v"}));
  ASSERT_TRUE(store.add_cookie(
      {.domain = "127.0.0.1", .path = "/other", .name = "elsewhere", .value = "v2"}));

  const auto cookies = client.http_get_text(service.base_url() + "/test/cookie");
  EXPECT_NE(cookies.find("from_browser=v1"), std::string::npos) << cookies;
  EXPECT_EQ(cookies.find("elsewhere"), std::string::npos) << "path /other does not match";
  EXPECT_EQ(cookies.find("bad"), std::string::npos);
  EXPECT_EQ(store.cookie_lines().size(), 2u);

  store.clear();
  EXPECT_EQ(client.http_get_text(service.base_url() + "/test/cookie"), "");
}

TEST_F(http_client, a_removed_cookie_is_no_longer_sent_and_the_others_still_are) {
  auto& store = c_cookie_store::instance();
  ASSERT_TRUE(store.add_cookie({.domain = "127.0.0.1", .name = "kept", .value = "k"}));
  ASSERT_TRUE(store.add_cookie(
      {.domain = "127.0.0.1", .name = "dropped", .value = "d", .http_only = true}));
  ASSERT_NE(client.http_get_text(service.base_url() + "/test/cookie").find("dropped=d"),
            std::string::npos);

  ASSERT_TRUE(store.remove_cookie({.domain = "127.0.0.1", .name = "dropped", .value = "d"}));
  EXPECT_EQ(client.http_get_text(service.base_url() + "/test/cookie"), "kept=k");
  EXPECT_FALSE(store.remove_cookie({.domain = "", .name = "dropped", .value = ""}));

  ASSERT_TRUE(store.add_cookie({.domain = "127.0.0.1", .name = "dropped", .value = "again"}));
  const auto cookies = client.http_get_text(service.base_url() + "/test/cookie");
  EXPECT_NE(cookies.find("dropped=again"), std::string::npos) << "it can be set again";
}

}  // namespace
