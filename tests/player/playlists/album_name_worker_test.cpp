// The album name worker against the bundled service, in this process over loopback.
// Threads: the worker thread asks the service while the test deletes rows on the
// interface thread; the test is run under ThreadSanitizer too.
#include <QTest>
#include <chrono>

#include "play_list_fixture.h"
#include "playlists/c_album_name_worker.h"
#include "service/c_http_client.h"
#include "service/c_request_stop.h"
#include "support/running_service.h"

namespace {

class album_name_worker_test : public play_list_fixture {
 protected:
  void SetUp() override {
    service_.point_player_here();
    play_list_fixture::SetUp();
  }

  bool all_resolved(int n = 0) {
    for (int row = 0; row < list(n).count(); ++row) {
      if (list(n).item(row).album_resolved == 0) return false;
    }
    return true;
  }

  running_service service_;
};

TEST_F(album_name_worker_test, names_come_from_the_service_and_bad_references_resolve_empty) {
  struct {
    std::string album_url, name;
  } rows[] = {
      {"album.aspx?&vid=1", "Sea Songs 海之歌"},
      {"album.aspx?x=0&vid=2&more", "Hill Songs 山之歌"},
      {"no pieces at all", ""},
      {"album.aspx?&vid=999", ""},
      {"&", ""},
  };
  for (const auto& row : rows) {
    host_.db_.execute(play_list_sql::insert_row(0, "t", "c", "/m/x.wma", row.album_url));
  }
  load();
  ASSERT_TRUE(wait_until([&] { return all_resolved(); }, 20000));
  for (int i = 0; i < list().count(); ++i) {
    EXPECT_EQ(list().item(i).album_name, rows[i].name) << rows[i].album_url;
    EXPECT_EQ(list().model()->index(i, 1).data().toString().toStdString(), rows[i].name);
  }
  // Rows added later are picked up without any polling.
  list().add_one("n#1||||||c#1||||||/m/y.wma||||||a&vid=3");
  ASSERT_TRUE(wait_until([&] { return all_resolved(); }, 20000));
  EXPECT_EQ(list().item(list().count() - 1).album_name, "Long Roads 长路");
}

TEST_F(album_name_worker_test, rows_deleted_while_names_are_asked_for) {
  constexpr int rows = 300;
  host_.db_.begin();
  for (int i = 0; i < rows; ++i) {
    host_.db_.execute(play_list_sql::insert_row(0, "t" + std::to_string(i), "c", "/m/x.wma",
                                                "a&vid=" + std::to_string(1 + i % 4)));
  }
  host_.db_.commit();
  load();
  // Delete every third row, a few at a time, while the worker goes through the list.
  while (list().count() > rows * 2 / 3) {
    std::vector<int> picked;
    for (int row = 0; row < list().count() && picked.size() < 5; row += 3) picked.push_back(row);
    list().select_rows(picked);
    list().delete_selected();
    QTest::qWait(2);
  }
  ASSERT_TRUE(wait_until([&] { return all_resolved(); }, 60000));
  const std::string names[] = {"Sea Songs 海之歌", "Hill Songs 山之歌", "Long Roads 长路",
                               "Odd Files 怪文件"};
  for (int row = 0; row < list().count(); ++row) {
    const int number = std::stoi(list().item(row).title_english.substr(1));
    EXPECT_EQ(list().item(row).album_name, names[number % 4]) << row;
  }
  list().selectAll();
  list().delete_selected();
  EXPECT_EQ(list().count(), 0);
}

// A request the service answers only after 20 s (its "slow" switch) is given up at once.
TEST_F(album_name_worker_test, stopping_does_not_wait_for_a_slow_request) {
  host_.db_.execute(
      play_list_sql::insert_row(0, "slow", "c", "/m/x.wma", "a&morvane_test=slow:20000"));
  load();
  QTest::qWait(300);
  const auto start = std::chrono::steady_clock::now();
  list().stop_album_worker();
  const auto waited = std::chrono::steady_clock::now() - start;
  // Well inside the service's 20 s and the client's own 15 s silence limit: the request
  // was abandoned, not finished or timed out.
  EXPECT_LT(waited, std::chrono::seconds(10));
  EXPECT_EQ(list().item(0).album_resolved, 0);
  list().stop_album_worker();
}

// The download command asks the service for the track's titles and address and hands
// them to the download dialog.
using download_request_test = album_name_worker_test;

TEST_F(download_request_test, the_menu_download_hands_titles_and_address_over) {
  c_http_client().http_post_form(service_.base_url() + "/web_client/login.aspx",
                                 "v_user_name=demo&v_password=demo");
  host_.db_.execute(play_list_sql::insert_row(0, "Harbour Lights", "港口灯火",
                                              "sea/harbour_lights.wma", "a&vid=1"));
  load();
  list().command(c_list_ctrl_ex::command_download);
  EXPECT_TRUE(download_.calls.empty()) << "no selected row, no download";
  list().select_rows({0});
  list().command(c_list_ctrl_ex::command_download);
  ASSERT_EQ(download_.calls.size(), 1u);
  EXPECT_EQ(download_.calls[0],
            (std::vector<std::string>{service_.base_url() + "/media.lib/sea/harbour_lights.wma",
                                      "港口灯火", "Harbour Lights", "harbour_lights.wma"}));

  // An unknown track: empty texts, and the program goes on.
  list().request_download("nothing.wma");
  ASSERT_EQ(download_.calls.size(), 2u);
  EXPECT_EQ(download_.calls[1], (std::vector<std::string>{"", "", "", "nothing.wma"}));
}

TEST(request_stop_test, a_raised_stop_ends_later_requests_before_they_start) {
  running_service service;
  c_request_stop stop;
  const c_http_client client;
  EXPECT_EQ(client.http_get_text(service.base_url() + "/test/reply?v_body=abc", stop), "abc");
  stop.raise();
  EXPECT_EQ(client.http_get_text(service.base_url() + "/test/reply?v_body=abc", stop), "");
}

}  // namespace
