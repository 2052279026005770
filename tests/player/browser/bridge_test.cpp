// window.external against the bundled service: the login hand-over, tracks and
// downloads from page script, calls made while a page loads, the forced upgrade, pages
// of other origins, and the cookies the HTTP client shares with the browser.
#include <httplib.h>

#include "browser/c_page_external.h"
#include "browser_fixture.h"
#include "common/c_config_store.h"
#include "common/config_entries.h"
#include "playlists/play_list_sql.h"
#include "service/c_http_client.h"
#include "service/service_addresses.h"
#include "service/service_endpoints.h"
#include "session_store.h"

namespace {

using bridge = browser_fixture;

const std::string session_cookie = std::string(morvane_service::session_store::cookie_name) + "=";

std::vector<std::string> list_titles(c_list_ctrl_ex& list) {
  std::vector<std::string> titles;
  for (int row = 0; row < list.count(); ++row) titles.push_back(list.item(row).title_english);
  return titles;
}

TEST_F(bridge, logging_in_through_the_page_hands_the_session_to_the_player) {
  // A stored list that was playing at the last exit resumes once the user is known.
  host_->database().execute(
      play_list_sql::insert_row(0, "Stored", "存", "sea/morning_tide.wma", "a.aspx?&vid=1"));
  host_->database().execute(
      play_list_sql::insert_row(1, "Mine", "我的", "hill/short_bell.mp3", "a.aspx?&vid=2"));
  ASSERT_EQ(list(0).count(), 0);

  log_in_through_the_page();

  EXPECT_EQ(host_->calls, (std::vector<std::string>{"user_id 10001", "login_uuid",
                                                    "login_state 101", "show_player_panel"}));
  EXPECT_EQ(host_->user_id(), "10001");
  // The uuid page answers only a request that carries the page's session cookie.
  ASSERT_FALSE(host_->login_uuid().empty());
  httplib::Client stranger(service_.base_url());
  auto without_session = stranger.Get("/web_software/get_user_uuid.aspx");
  ASSERT_TRUE(without_session);
  EXPECT_EQ(without_session->body, "");
  EXPECT_EQ(c_http_client().http_get_text(user_uuid_address()), host_->login_uuid());

  ASSERT_TRUE(wait_until([&] { return !list(0).loading() && !list(1).loading(); }, 20000));
  EXPECT_EQ(list_titles(list(0)), std::vector<std::string>{"Stored"});
  EXPECT_EQ(list_titles(list(1)), std::vector<std::string>{"Mine"});
  ASSERT_EQ(player_.played.size(), 1u) << "the list that was playing resumes";
  EXPECT_EQ(player_.played[0].stream_url, get_service_url(3) + "sea/morning_tide.wma");
}

TEST_F(bridge, a_hand_over_without_a_session_still_logs_in_with_an_empty_uuid) {
  open("/web_client/music_list.aspx");
  run("window.external.on_dispatch_set_xxx_id(10002)");
  ASSERT_TRUE(wait_until([&] { return host_->login_state() == 101; }, 20000));
  EXPECT_EQ(host_->user_id(), "10002");
  EXPECT_EQ(host_->login_uuid(), "");
}

TEST_F(bridge, a_page_plays_one_track_exactly_as_a_hand_off_does) {
  host_->set_login_state(101);
  open("/web_client/music_list.aspx");
  run("play_one(0)");
  ASSERT_TRUE(wait_until([&] { return list(0).count() == 1; }, 20000));
  const play_item& row = list(0).item(0);
  EXPECT_EQ(row.title_english, "Morning Tide");
  EXPECT_EQ(row.title_chinese, "晨潮");
  EXPECT_EQ(row.music_url, "sea/morning_tide.wma");
  EXPECT_EQ(row.album_url, "web_software/get_album_picture.aspx?&vid=1&vsize=40&vtype=1");
  EXPECT_FALSE(row.id.empty()) << "the row is in the table";
  EXPECT_EQ(list(0).current_index(), 0);
  ASSERT_EQ(player_.played.size(), 1u);
  EXPECT_EQ(player_.played[0],
            (recording_track_player::track{get_service_url(3) + "sea/morning_tide.wma",
                                           "Morning Tide", "晨潮", row.album_url}));
  EXPECT_EQ(c_config_store::read_int(config_entries::current_play_list_id, -1), 0);
  EXPECT_EQ(host_->panel().playing_list(), &list(0));

  // The hand-off gives the same text to the same operation: the same row, the same track.
  const std::string text = run("records[0]").toString().toStdString();
  list(0).add_one(text);
  ASSERT_EQ(list(0).count(), 2);
  EXPECT_EQ(list(0).item(1).title_chinese, row.title_chinese);
  EXPECT_EQ(list(0).item(1).album_url, row.album_url);
  ASSERT_EQ(player_.played.size(), 2u);
  EXPECT_EQ(player_.played[1], player_.played[0]);
}

TEST_F(bridge, calls_made_while_the_page_loads_arrive_in_order) {
  host_->set_login_state(101);
  open(
      "/web_client/music_list.aspx?v_play=short_bell.mp3&v_play=morning_tide.wma"
      "&v_play=harbour_lights.mp3");
  ASSERT_TRUE(wait_until([&] { return list(0).count() == 3; }, 20000));
  EXPECT_EQ(list_titles(list(0)),
            (std::vector<std::string>{"Short Bell", "Morning Tide", "Harbour Lights"}));
  ASSERT_EQ(player_.played.size(), 3u);
  EXPECT_EQ(player_.played.back().first_title, "Harbour Lights");
}

TEST_F(bridge, play_all_and_add_to_my_list_go_to_the_list_add_all) {
  host_->set_login_state(101);
  open("/web_client/music_list.aspx");
  const int offered = run("records.length").toInt();
  ASSERT_GT(offered, 2);
  run("play_all()");
  ASSERT_TRUE(wait_until([&] { return list(0).count() == offered; }, 20000));
  EXPECT_EQ(list(0).current_index(), 0) << "the first record added plays";
  EXPECT_EQ(player_.played.back().first_title, "Morning Tide");

  run("add_to_my_list(2)");
  ASSERT_TRUE(wait_until([&] { return list(0).count() == offered + 1; }, 20000));
  EXPECT_EQ(list(0).item(offered).title_english, list(0).item(2).title_english);
  EXPECT_EQ(list(0).current_index(), offered);
  EXPECT_TRUE(list(1).count() == 0) << "both go to list 0";
}

TEST_F(bridge, a_download_asked_by_a_page_goes_out_with_the_users_session) {
  log_in_through_the_page();
  open("/web_client/music_list.aspx");
  run("download('morning_tide.wma')");
  ASSERT_TRUE(wait_until([&] { return !download_.calls.empty(); }, 20000));
  EXPECT_EQ(download_.calls[0],
            (std::vector<std::string>{address("/media.lib/sea/morning_tide.wma"), "晨潮",
                                      "Morning Tide", "morning_tide.wma"}));
}

TEST_F(bridge, pages_of_another_origin_get_no_bridge) {
  running_service elsewhere;
  host_->set_login_state(101);
  const std::string foreign = elsewhere.base_url() + "/web_client/music_list.aspx";
  open(*view_, foreign + "?v_play=morning_tide.wma");
  EXPECT_EQ(run("typeof window.external.on_dispatch_play_one_music").toString(), "undefined");
  EXPECT_EQ(run("typeof qt").toString(), "undefined") << "the channel is not in the page's world";
  run("try { play_one(1); } catch (e) {}");

  // A frame of that origin inside a service page cannot reach it either.
  open("/web_client/music_list.aspx");
  EXPECT_EQ(run("typeof window.external.on_dispatch_play_one_music").toString(), "function");
  run(
      QString::fromStdString("var frame = document.createElement('iframe');"
                             "frame.onload = function () { window.frame_loaded = true; };"
                             "frame.src = '" +
                             foreign +
                             "?v_play=short_bell.mp3';"
                             "document.body.appendChild(frame);"));
  ASSERT_TRUE(wait_until([&] { return run("window.frame_loaded === true").toBool(); }, 20000));

  // The service page's own call still arrives, after anything the others might have sent.
  run("play_one(2)");
  ASSERT_TRUE(wait_until([&] { return list(0).count() > 0; }, 20000));
  EXPECT_EQ(list_titles(list(0)), std::vector<std::string>{"Harbour Lights"});
}

TEST_F(bridge, the_script_object_drops_calls_while_the_view_shows_another_origin) {
  running_service elsewhere;
  host_->set_login_state(101);
  host_->calls.clear();
  auto* external = view_->page()->findChild<c_page_external*>();
  ASSERT_NE(external, nullptr);
  const QString record = "A#1||||||甲#1||||||sea/morning_tide.wma||||||a.aspx?&vid=1";

  open(*view_, elsewhere.base_url() + "/web_client/music_list.aspx");
  external->on_dispatch_play_one_music(record);
  external->on_dispatch_set_xxx_id(10001);
  EXPECT_EQ(list(0).count(), 0);
  EXPECT_TRUE(host_->calls.empty());

  open("/web_client/music_list.aspx");
  external->on_dispatch_play_one_music(record);
  EXPECT_EQ(list(0).count(), 1);
}

TEST_F(bridge, a_newer_version_hides_the_view_and_asks_for_the_upgrade) {
  open("/web_client/music_list.aspx");
  box_answerer boxes(QMessageBox::Ok);
  run("window.external.on_dispatch_check_morvane_version(34)");
  run("window.external.on_dispatch_check_morvane_version(-5)");
  // A later call that surely arrives shows the earlier ones have been handled.
  run("window.external.on_dispatch_play_one_music('x')");
  ASSERT_TRUE(wait_until([&] { return !error_boxes_.texts().empty(); }, 20000));
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_TRUE(view_->isVisible());
  EXPECT_TRUE(host_->calls.empty());

  run("window.external.on_dispatch_check_morvane_version(35)");
  ASSERT_TRUE(wait_until([&] { return !host_->calls.empty(); }, 20000));
  EXPECT_FALSE(view_->isVisible());
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, QString("请升级 Morvane 岚屿 最新版,点确定开始升级"));
  EXPECT_EQ(boxes.boxes[0].title, QString("morvane"));
  EXPECT_EQ(boxes.boxes[0].icon, QMessageBox::Information);
  EXPECT_EQ(boxes.boxes[0].buttons, QMessageBox::Ok | QMessageBox::Cancel);
  EXPECT_EQ(host_->calls, std::vector<std::string>{"start_upgrade"});

  boxes.set_answer(QMessageBox::Cancel);
  run("window.external.on_dispatch_check_morvane_version(40)");
  ASSERT_TRUE(wait_until([&] { return host_->calls.size() == 2; }, 20000));
  EXPECT_EQ(host_->calls[1], "exit_program");
}

TEST_F(bridge, the_http_client_shares_the_cookies_the_browser_gains_and_loses) {
  const auto client_cookies = [&] {
    return c_http_client().http_get_text(address("/test/cookie"));
  };
  EXPECT_EQ(client_cookies().find(session_cookie), std::string::npos);
  log_in_through_the_page();
  ASSERT_TRUE(wait_until([&] { return client_cookies().find(session_cookie) != std::string::npos; },
                         20000));

  open("/comm/user_logout.aspx");
  EXPECT_TRUE(
      wait_until([&] { return client_cookies().find(session_cookie) == std::string::npos; }, 20000))
      << client_cookies();
}

}  // namespace
