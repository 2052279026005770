// The pages a play list row and the download asks about, spoken to with a plain HTTP
// client so they are checked apart from the player's own client.
#include "track_detail_pages.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <string>

#include "session_store.h"
#include "support/running_service.h"

namespace {

using morvane_service::record_separator;
using morvane_service::session_store;

const std::string rs = record_separator;

std::string body_of(httplib::Client& client, const std::string& path,
                    const httplib::Headers& headers = {}) {
  auto reply = client.Get(path, headers);
  EXPECT_TRUE(reply) << path;
  return reply ? reply->body : "<no reply>";
}

TEST(track_detail_pages, album_names_and_titles_per_track) {
  running_service service;
  httplib::Client client(service.base_url());
  struct {
    std::string path, expected;
  } rows[] = {
      {"/web_software/music_item_get_album_detail_and_duration.aspx?vid=1",
       "Sea Songs 海之歌" + rs + "160"},
      {"/web_software/music_item_get_album_detail_and_duration.aspx?vid=2",
       "Hill Songs 山之歌" + rs + "63"},
      {"/web_software/music_item_get_album_detail_and_duration.aspx?vid=99", ""},
      {"/web_software/music_item_get_album_detail_and_duration.aspx?id=1", ""},
      {"/web_software/down_music_get_music_title.aspx?v_music_id=short_bell.mp3",
       "Short Bell" + rs + "短钟"},
      {"/web_software/down_music_get_music_title.aspx?v_music_id=nothing.mp3", ""},
  };
  for (const auto& row : rows) EXPECT_EQ(body_of(client, row.path), row.expected) << row.path;
}

TEST(track_detail_pages, download_address_only_for_the_signed_in_user_and_token) {
  running_service service;
  httplib::Client client(service.base_url());
  auto login = client.Post("/web_client/login.aspx",
                           httplib::Params{{"v_user_name", "demo"}, {"v_password", "demo"}});
  ASSERT_TRUE(login);
  const auto token = session_store::token_in_cookie_header(login->get_header_value("Set-Cookie"));
  const httplib::Headers session{{"Cookie", std::string(session_store::cookie_name) + "=" + token}};
  const std::string uuid = body_of(client, "/web_software/get_user_uuid.aspx", session);
  ASSERT_FALSE(uuid.empty());

  const std::string page = "/web_software/down_music_url.aspx?v_music_id=";
  const std::string address =
      body_of(client, page + "harbour_lights.wma&v_user_id=10001&v_uuid=" + uuid, session);
  EXPECT_EQ(address, service.base_url() + "/media.lib/sea/harbour_lights.wma");
  auto file = client.Get(address.substr(service.base_url().size()));
  ASSERT_TRUE(file);
  EXPECT_EQ(file->status, 200);

  EXPECT_EQ(body_of(client, page + "harbour_lights.wma&v_user_id=10001&v_uuid=wrong", session), "");
  EXPECT_EQ(body_of(client, page + "harbour_lights.wma&v_user_id=10002&v_uuid=" + uuid, session),
            "");
  EXPECT_EQ(body_of(client, page + "harbour_lights.wma&v_user_id=10001&v_uuid=" + uuid), "");
  EXPECT_EQ(body_of(client, page + "none.wma&v_user_id=10001&v_uuid=" + uuid, session), "");
}

}  // namespace
