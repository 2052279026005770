// The HTTP worker against the bundled service: every request kind, its reply to the
// right window on the interface thread, replies dropped for windows that are gone,
// and strict arrival order.
// Threads: the test thread is the interface thread; the worker reaches the recording
// windows only through calls handed to it, and the posting threads of the order test
// share only the arrival list, under its mutex.
#include "service/http_worker.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "service/c_cookie_store.h"
#include "service/c_http_client.h"
#include "service/c_url_encoder.h"
#include "service/http_messages.h"
#include "service/i_play_list_fill_state.h"
#include "service/i_server_reply_window.h"
#include "service/i_stream_reply_window.h"
#include "service/service_addresses.h"
#include "support/qt_wait.h"
#include "support/running_service.h"

namespace {

constexpr int reply_wait_ms = 20000;

struct reply_record {
  int message;
  std::string first;
  std::string second;
};

// Stands in for the main window and the server play list dialogs: records every reply
// and checks it arrives on the interface thread.
class recording_window : public QObject,
                         public i_stream_reply_window,
                         public i_server_reply_window {
 public:
  static inline std::atomic<int> replies_anywhere{0};

  void on_play_notice_done(std::string address, std::string file_name) override {
    record({http_reply_message::play_notice_done, std::move(address), std::move(file_name)});
  }
  void on_stream_opened() override { record({http_reply_message::stream_opened, {}, {}}); }
  void on_server_reply(int message, const std::string& reply) override {
    record({message, reply, {}});
  }

  std::vector<reply_record> replies;
  bool all_on_interface_thread = true;

 private:
  void record(reply_record reply) {
    all_on_interface_thread = all_on_interface_thread && QThread::currentThread() == qApp->thread();
    replies.push_back(std::move(reply));
    ++replies_anywhere;
  }
};

// Stands in for a play list control whose album names are still being filled in.
class filling_list : public QObject, public i_play_list_fill_state {
 public:
  int item_count() const override { return count; }
  std::optional<int> last_item_album_resolved() const override { return resolved; }

  int count = 0;
  std::optional<int> resolved;
};

// Test double for the web file stream, which the playback subsystem builds: records
// what the worker hands it and on which thread. Opening requests the address whole,
// so the service has the stream request when the call returns, as it has when the
// real stream's open returns; an address outside the service is only recorded.
class recording_stream : public i_web_file_stream_opener {
 public:
  void open_on_worker(const std::string& stream_url) override {
    url = stream_url;
    on_worker = QThread::currentThread() != qApp->thread();
    if (stream_url.starts_with("http://127.0.0.1")) {
      // The text ends at the track's first zero byte; that something came is enough.
      streamed = !c_http_client().http_get_text(stream_url).empty();
    }
  }
  void announce_size(std::int32_t size, bool from_reply) override {
    announced = size;
    announced_from_reply = from_reply;
    opened_before_size = !url.empty();
  }
  std::string url;
  bool streamed = false;
  std::int32_t announced = 0;
  bool announced_from_reply = false;
  bool opened_before_size = false;
  bool on_worker = false;
};

class http_worker : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    service = new running_service;
    start_http_worker();
  }
  static void TearDownTestSuite() { delete service; }
  void SetUp() override { c_cookie_store::instance().clear(); }

  static std::string reply_url(const std::string& body, const std::string& switches = "") {
    auto url = service->base_url() + "/test/reply?v_body=" + c_url_encoder().url_encode(body);
    return switches.empty() ? url : url + "&morvane_test=" + switches;
  }

  static void log_in() {
    c_http_client().http_post_form(service->base_url() + "/web_client/login.aspx",
                                   "v_user_name=demo&v_password=demo");
  }

  static inline running_service* service = nullptr;
  c_http_client client;
};

TEST_F(http_worker, play_notice_posts_1226_with_the_file_name_to_the_main_window) {
  recording_window main_window;
  const auto notice = service->base_url() +
                      "/web_software/media_player_current_play_file.aspx?v_file_name=song.wma"
                      "&v_user_id=7";
  client.post_http_request(notice, &main_window, http_request_kind::play_notice);
  ASSERT_TRUE(wait_until([&] { return !main_window.replies.empty(); }, reply_wait_ms));
  EXPECT_EQ(main_window.replies[0].message, 1226);
  EXPECT_EQ(main_window.replies[0].first, notice);
  EXPECT_EQ(main_window.replies[0].second, "song.wma");
  EXPECT_TRUE(main_window.all_on_interface_thread);
}

TEST_F(http_worker, play_notice_without_a_file_name_posts_nothing) {
  recording_window main_window;
  const auto base = service->base_url() + "/web_software/media_player_current_play_file.aspx";
  client.post_http_request(base + "?v_file_name=&v_user_id=7", &main_window, 1000);
  client.post_http_request(base, &main_window, 1000);
  // A later request to the same window shows the two before it have been served.
  client.post_http_request(reply_url("after"), &main_window, http_request_kind::server_lists);
  ASSERT_TRUE(wait_until([&] { return !main_window.replies.empty(); }, reply_wait_ms));
  ASSERT_EQ(main_window.replies.size(), 1u);
  EXPECT_EQ(main_window.replies[0].message, 1228);
}

TEST_F(http_worker, server_requests_send_their_reply_to_a_live_dialog) {
  struct {
    int kind;
    int message;
  } cases[] = {{1003, 1228}, {1004, 1229}, {1006, 1231}};
  for (const auto& c : cases) {
    recording_window dialog;
    client.post_http_request(reply_url("列表||||||1"), &dialog, c.kind);
    ASSERT_TRUE(wait_until([&] { return !dialog.replies.empty(); }, reply_wait_ms)) << c.kind;
    EXPECT_EQ(dialog.replies[0].message, c.message);
    EXPECT_EQ(dialog.replies[0].first, "列表||||||1");
    EXPECT_TRUE(dialog.all_on_interface_thread);
  }
}

TEST_F(http_worker, a_reply_to_a_dialog_that_is_gone_is_dropped) {
  recording_window::replies_anywhere = 0;
  auto doomed = std::make_unique<recording_window>();
  client.post_http_request(reply_url("late", "slow:300"), doomed.get(), 1003);
  client.post_http_request(reply_url("late too"), doomed.get(), 1004);
  doomed.reset();
  recording_window survivor;
  client.post_http_request(reply_url("kept"), &survivor, 1003);
  ASSERT_TRUE(wait_until([&] { return !survivor.replies.empty(); }, reply_wait_ms));
  EXPECT_EQ(survivor.replies[0].first, "kept");
  EXPECT_EQ(recording_window::replies_anywhere, 1);
}

TEST_F(http_worker, unknown_kinds_and_empty_addresses_are_taken_off_the_queue) {
  recording_window dialog;
  client.post_http_request(reply_url("unknown"), &dialog, 1002);
  client.post_http_request("", &dialog, 1003);
  client.post_http_request(reply_url("ignored"), &dialog, http_request_kind::album_notice);
  client.post_http_request(reply_url("served"), &dialog, 1003);
  ASSERT_TRUE(wait_until([&] { return !dialog.replies.empty(); }, reply_wait_ms));
  ASSERT_EQ(dialog.replies.size(), 1u);
  EXPECT_EQ(dialog.replies[0].first, "served");
}

TEST_F(http_worker, list_items_reply_waits_until_the_last_row_is_filled) {
  recording_window dialog;
  filling_list list;
  list.count = 3;
  list.resolved = 0;
  http_request request;
  request.kind = http_request_kind::server_list_items;
  request.url = reply_url("items");
  request.context = &dialog;
  request.play_list = &list;
  client.post_http_request(std::move(request));

  // The reply is held back while the last row's album is unresolved.
  EXPECT_FALSE(wait_until([&] { return !dialog.replies.empty(); }, 500));
  list.resolved = 1;
  ASSERT_TRUE(wait_until([&] { return !dialog.replies.empty(); }, reply_wait_ms));
  EXPECT_EQ(dialog.replies[0].message, 1231);
  EXPECT_EQ(dialog.replies[0].first, "items");
}

TEST_F(http_worker, list_items_posted_with_only_a_window_wait_for_the_list_that_owns_it) {
  filling_list list;
  list.count = 1;
  list.resolved = 0;
  auto* dialog = new recording_window;
  dialog->setParent(&list);
  client.post_http_request(reply_url("owned"), dialog, http_request_kind::server_list_items);

  EXPECT_FALSE(wait_until([&] { return !dialog->replies.empty(); }, 500))
      << "the reply waits for the owning list's last row";
  list.resolved = 1;
  ASSERT_TRUE(wait_until([&] { return !dialog->replies.empty(); }, reply_wait_ms));
  EXPECT_EQ(dialog->replies[0].first, "owned");
}

TEST_F(http_worker, list_items_reply_does_not_wait_for_an_empty_list_or_a_row_without_record) {
  struct {
    int count;
    std::optional<int> resolved;
  } cases[] = {{0, 0}, {2, std::nullopt}};
  for (const auto& c : cases) {
    recording_window dialog;
    filling_list list;
    list.count = c.count;
    list.resolved = c.resolved;
    http_request request;
    request.kind = 1006;
    request.url = reply_url("at once");
    request.context = &dialog;
    request.play_list = &list;
    client.post_http_request(std::move(request));
    ASSERT_TRUE(wait_until([&] { return !dialog.replies.empty(); }, reply_wait_ms)) << c.count;
  }
}

TEST_F(http_worker, open_stream_opens_the_stream_before_it_asks_the_size_and_posts_1227) {
  log_in();
  const auto uuid = client.http_get_text(service->base_url() + "//web_software/get_user_uuid.aspx");
  const auto notice = service->base_url() +
                      "/web_software/media_player_current_play_file.aspx?v_file_name="
                      "morning_tide.wma&v_user_id=10001";
  const auto stream_url = service->base_url() +
                          "/web_software/media_player_current_play_file_redirect.aspx"
                          "?v_file_name=morning_tide.wma&v_cmd=0&vuserid=10001&vuuid=" +
                          uuid;
  const auto size_page = service->base_url() + "/web_software/get_music_file_size.aspx?v_cmd=0";
  const auto file_size = std::filesystem::file_size(
      std::filesystem::path(MORVANE_SERVICE_DATA_DIR) / "media.lib/sea/morning_tide.wma");
  recording_window main_window;
  client.post_http_request(notice, &main_window, http_request_kind::play_notice);

  auto stream = std::make_shared<recording_stream>();
  http_request open;
  open.kind = http_request_kind::open_stream;
  open.url = size_page;
  open.stream =
      std::make_unique<stream_open_context>(stream_open_context{&main_window, stream, stream_url});
  client.post_http_request(std::move(open));

  ASSERT_TRUE(wait_until([&] { return main_window.replies.size() == 2; }, reply_wait_ms));
  EXPECT_EQ(main_window.replies[0].message, 1226);
  EXPECT_EQ(main_window.replies[1].message, 1227);
  EXPECT_EQ(stream->url, stream_url);
  EXPECT_TRUE(stream->streamed) << "the service streamed the track";
  EXPECT_TRUE(stream->opened_before_size);
  // The service reports the size only once the stream has been asked for.
  EXPECT_EQ(stream->announced, static_cast<std::int32_t>(file_size));
  EXPECT_TRUE(stream->announced_from_reply);
  EXPECT_TRUE(stream->on_worker);
}

TEST_F(http_worker, open_stream_raises_a_small_or_missing_size_to_1024) {
  struct {
    std::string size_reply;
    std::int32_t expected;
  } cases[] = {
      {"500", 1024}, {"3000", 3000}, {"", 1024}, {"abc", 1024}, {"99999999999", 2147483647}};
  for (const auto& c : cases) {
    recording_window main_window;
    auto stream = std::make_shared<recording_stream>();
    http_request open;
    open.kind = 1001;
    open.url = reply_url(c.size_reply);
    open.stream = std::make_unique<stream_open_context>(
        stream_open_context{&main_window, stream, "http://stream.example/y"});
    client.post_http_request(std::move(open));
    ASSERT_TRUE(wait_until([&] { return !main_window.replies.empty(); }, reply_wait_ms));
    EXPECT_EQ(stream->announced, c.expected) << c.size_reply;
    EXPECT_EQ(stream->announced_from_reply, c.size_reply == "3000" || c.size_reply.size() > 5)
        << "only a reply of 1024 or more is a size";
  }
}

TEST_F(http_worker, requests_from_two_threads_are_served_once_each_in_arrival_order) {
  constexpr int per_thread = 25;
  recording_window dialog;
  std::mutex arrival_mutex;
  std::vector<std::string> arrival;

  // A slow first request lets the others pile up in the queue.
  client.post_http_request(reply_url("first", "slow:300"), &dialog, 1003);
  auto post_many = [&](const std::string& who) {
    for (int i = 0; i < per_thread; ++i) {
      const auto body = who + "-" + std::to_string(i);
      std::lock_guard lock(arrival_mutex);
      c_http_client().post_http_request(reply_url(body), &dialog, 1003);
      arrival.push_back(body);
    }
  };
  std::thread a(post_many, "a");
  std::thread b(post_many, "b");
  a.join();
  b.join();

  ASSERT_TRUE(
      wait_until([&] { return dialog.replies.size() >= 2 * per_thread + 1; }, reply_wait_ms));
  // Anything still in flight would show up as an extra reply.
  EXPECT_FALSE(wait_until([&] { return dialog.replies.size() > 2 * per_thread + 1; }, 300));
  std::vector<std::string> served;
  for (const auto& reply : dialog.replies) served.push_back(reply.first);
  ASSERT_EQ(served.front(), "first");
  served.erase(served.begin());
  EXPECT_EQ(served, arrival);
}

}  // namespace
