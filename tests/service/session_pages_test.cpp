// The player's session pages of the bundled service and its fault switches, spoken to
// with a plain HTTP client so they are checked apart from the player's own client.
#include "session_pages.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "session_store.h"
#include "support/running_service.h"
#include "test_switches.h"

namespace {

using morvane_service::session_store;
using morvane_service::test_switches;

constexpr const char* notice_page = "/web_software/media_player_current_play_file.aspx";
constexpr const char* stream_page = "/web_software/media_player_current_play_file_redirect.aspx";
constexpr const char* size_page = "/web_software/get_music_file_size.aspx?v_cmd=0";

httplib::Headers session_headers(httplib::Client& client, const std::string& user,
                                 const std::string& password) {
  httplib::Params form{{"v_user_name", user}, {"v_password", password}};
  auto login = client.Post("/web_client/login.aspx", form);
  EXPECT_TRUE(login);
  const auto token = session_store::token_in_cookie_header(login->get_header_value("Set-Cookie"));
  return {{"Cookie", std::string(session_store::cookie_name) + "=" + token}};
}

std::string media_bytes(const std::string& relative) {
  std::ifstream in(std::filesystem::path(MORVANE_SERVICE_DATA_DIR) / "media.lib" / relative,
                   std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string uuid_of(httplib::Client& client, const httplib::Headers& session) {
  auto reply = client.Get("//web_software/get_user_uuid.aspx", session);
  return reply ? reply->body : "";
}

// The stream page's query as the player composes it (values percent-encoded here,
// since httplib sends the target as it is given).
std::string stream_query(const std::string& file, const std::string& user_id,
                         const std::string& uuid) {
  return std::string(stream_page) + "?v_file_name=" + httplib::detail::encode_query_param(file) +
         "&v_cmd=0&vuserid=" + user_id + "&vuuid=" + httplib::detail::encode_query_param(uuid);
}

TEST(session_pages, play_notice_makes_the_track_current_for_stream_and_then_size) {
  running_service service;
  httplib::Client client(service.base_url());
  const auto demo = session_headers(client, "demo", "demo");
  const auto lin = session_headers(client, "lin", "lin2026");

  auto notice = client.Get(
      std::string(notice_page) + "?v_file_name=harbour_lights.mp3&v_user_id=10001", demo);
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->body, "ok");

  const auto expected = media_bytes("sea/harbour_lights.mp3");
  auto stream =
      client.Get(stream_query("harbour_lights.mp3", "10001", uuid_of(client, demo)), demo);
  ASSERT_TRUE(stream);
  EXPECT_EQ(stream->status, 200);
  EXPECT_EQ(stream->get_header_value("Content-Length"), std::to_string(expected.size()));
  EXPECT_EQ(stream->body, expected);

  auto size = client.Get(size_page, demo);
  ASSERT_TRUE(size);
  EXPECT_EQ(size->body, std::to_string(expected.size()));

  // Another user's session has no current file of its own yet.
  EXPECT_EQ(client.Get(size_page, lin)->body, "0");
  EXPECT_EQ(client.Get(stream_page, lin)->status, 404);
}

TEST(session_pages, notices_without_session_or_known_track_change_nothing) {
  running_service service;
  httplib::Client client(service.base_url());
  const auto demo = session_headers(client, "demo", "demo");
  struct {
    std::string query;
    bool with_session;
  } cases[] = {
      {"?v_file_name=harbour_lights.mp3", false},
      {"?v_file_name=no_such_track.mp3", true},
      {"?v_file_name=", true},
      {"", true},
  };
  for (const auto& c : cases) {
    auto reply = c.with_session ? client.Get(notice_page + c.query, demo)
                                : client.Get(notice_page + c.query);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->body, "no") << c.query;
  }
  EXPECT_EQ(client.Get(size_page, demo)->body, "0");
}

TEST(session_pages, values_that_are_not_the_sessions_get_an_empty_reply_and_a_log_line) {
  running_service service;
  httplib::Client client(service.base_url());
  const auto sea = session_headers(client, "sea", "sea2026");
  const auto uuid = uuid_of(client, sea);
  ASSERT_EQ(uuid.substr(32), " \r\n") << "this user's token keeps its trailing white space";

  testing::internal::CaptureStderr();
  auto wrong_user =
      client.Get(std::string(notice_page) + "?v_file_name=morning_tide.mp3&v_user_id=10001", sea);
  auto log = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(wrong_user);
  EXPECT_EQ(wrong_user->body, "");
  EXPECT_NE(log.find("refused: play notice with v_user_id \"10001\""), std::string::npos) << log;
  ASSERT_EQ(
      client.Get(std::string(notice_page) + "?v_file_name=morning_tide.mp3&v_user_id=10003", sea)
          ->body,
      "ok");

  struct {
    std::string query;
    std::string logged;
  } cases[] = {
      {stream_query("harbour_lights.mp3", "10003", uuid), "v_file_name \"harbour_lights.mp3\""},
      {stream_query("morning_tide.mp3", "7", uuid), "vuserid \"7\""},
      {stream_query("morning_tide.mp3", "10003", uuid.substr(0, 32)), "vuuid \""},
      {std::string(stream_page) + "?v_file_name=morning_tide.mp3&v_cmd=0&v_user_id=10003",
       "vuserid"},
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStderr();
    auto reply = client.Get(c.query, sea);
    log = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(reply) << c.query;
    EXPECT_EQ(reply->get_header_value("Content-Length"), "0") << c.query;
    EXPECT_EQ(reply->body, "") << c.query;
    EXPECT_NE(log.find("refused: stream with " + c.logged), std::string::npos) << log;
  }

  testing::internal::CaptureStderr();
  EXPECT_EQ(client.Get(size_page, sea)->body, "0") << "no size before the stream is asked for";
  log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("asked before its stream"), std::string::npos) << log;

  auto stream = client.Get(stream_query("morning_tide.mp3", "10003", uuid), sea);
  ASSERT_TRUE(stream);
  EXPECT_EQ(stream->body, media_bytes("sea/morning_tide.mp3"));
  EXPECT_EQ(client.Get(size_page, sea)->body, std::to_string(stream->body.size()));
}

TEST(session_pages, uuid_page_answers_the_session_token_also_under_two_slashes) {
  running_service service;
  httplib::Client client(service.base_url());
  const auto demo = session_headers(client, "demo", "demo");
  auto single = client.Get("/web_software/get_user_uuid.aspx", demo);
  auto doubled = client.Get("//web_software/get_user_uuid.aspx", demo);
  ASSERT_TRUE(single);
  ASSERT_TRUE(doubled);
  EXPECT_EQ(single->body.size(), 32u);
  EXPECT_EQ(doubled->body, single->body);
  EXPECT_EQ(client.Get("//web_software/get_user_uuid.aspx")->body, "") << "no session";
}

TEST(test_switches, parse_comma_separated_words) {
  struct {
    std::string list;
    int slow_ms;
    bool cut;
    long long cut_at;
    bool no_length;
    bool zero_byte;
    bool huge_length;
  } cases[] = {
      {"", 0, false, -1, false, false, false},
      {"slow:250", 250, false, -1, false, false, false},
      {"cut,zero_byte", 0, true, -1, false, true, false},
      {"cut_at:950", 0, true, 950, false, false, false},
      {"no_length,huge_length,unknown", 0, false, -1, true, false, true},
  };
  for (const auto& c : cases) {
    const auto parsed = test_switches::parse(c.list);
    EXPECT_EQ(parsed.slow_ms, c.slow_ms) << c.list;
    EXPECT_EQ(parsed.cut, c.cut) << c.list;
    EXPECT_EQ(parsed.cut_at, c.cut_at) << c.list;
    EXPECT_EQ(parsed.no_length, c.no_length) << c.list;
    EXPECT_EQ(parsed.zero_byte, c.zero_byte) << c.list;
    EXPECT_EQ(parsed.huge_length, c.huge_length) << c.list;
  }
}

TEST(test_switches, shape_the_reply_on_the_wire) {
  running_service service;
  httplib::Client client(service.base_url());
  auto plain = client.Get("/test/reply?v_body=abcdef");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->get_header_value("Content-Length"), "6");

  auto chunked = client.Get("/test/reply?v_body=abcdef&morvane_test=no_length");
  ASSERT_TRUE(chunked);
  EXPECT_FALSE(chunked->has_header("Content-Length"));
  EXPECT_EQ(chunked->body, "abcdef");

  auto zero = client.Get("/test/reply?v_body=abcdef", {{"X-Morvane-Test", "zero_byte"}});
  ASSERT_TRUE(zero);
  EXPECT_EQ(zero->body, std::string("abc\0def", 7));

  // A body shorter than its announced length fails on a strict client.
  EXPECT_FALSE(client.Get("/test/reply?v_body=abcdef&morvane_test=cut"));
  EXPECT_FALSE(client.Get("/test/bytes?v_size=10&morvane_test=huge_length"));
}

}  // namespace
