// The forward-only stream over a real connection to the bundled service: whole reads,
// cut and stalled connections, reopening after a stall, the stream operations'
// answers, and closing.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "playback/c_web_file_stream.h"
#include "service/c_cookie_store.h"
#include "service/c_http_client.h"
#include "support/loopback_listener.h"
#include "support/running_service.h"

namespace {

namespace fs = std::filesystem;
const fs::path media = fs::path(MORVANE_SERVICE_DATA_DIR) / "media.lib";

std::string file_bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads return what has arrived; only an empty read means the end.
std::string read_all(c_web_file_stream& stream, std::size_t piece) {
  std::string out;
  std::vector<char> buffer(piece);
  for (;;) {
    auto got = stream.read(buffer.data(), buffer.size());
    if (got == 0) return out;
    out.append(buffer.data(), got);
  }
}

std::string read_exactly(c_web_file_stream& stream, std::size_t count) {
  std::string out(count, '\0');
  std::size_t done = 0;
  while (done < count) {
    auto got = stream.read(out.data() + done, count - done);
    if (got == 0) break;
    done += got;
  }
  out.resize(done);
  return out;
}

void open_track(c_web_file_stream& stream, const std::string& url, std::int32_t size) {
  stream.open(url);
  stream.open_on_worker(url);
  stream.announce_size(size, true);
}

TEST(web_file_stream, reads_a_whole_track_through_a_small_buffer_then_short_reads) {
  running_service service;
  c_web_file_stream stream;
  auto expected = file_bytes(media / "sea/harbour_lights.mp3");
  ASSERT_GT(expected.size(), 10 * c_web_file_stream::buffer_capacity);
  open_track(stream, service.base_url() + "/media.lib/sea/harbour_lights.mp3",
             static_cast<std::int32_t>(expected.size()));
  ASSERT_TRUE(stream.is_open());
  EXPECT_EQ(read_all(stream, 7000), expected);
  char byte;
  EXPECT_EQ(stream.read(&byte, 1), 0u) << "after the end every read is empty";
  EXPECT_TRUE(stream.close());
  EXPECT_FALSE(stream.close()) << "a second close finds nothing to close";
}

TEST(web_file_stream, a_cut_connection_gives_a_short_read_and_a_missing_address_none) {
  running_service service;
  c_web_file_stream stream;
  open_track(stream, service.base_url() + "/media.lib/sea/morning_tide.wma?cut=100000", 346144);
  EXPECT_EQ(read_all(stream, 4096).size(), 100000u);
  stream.close();
  open_track(stream, "http://127.0.0.1:1/nothing.wma", 2048);
  char buffer[64];
  EXPECT_EQ(stream.read(buffer, sizeof buffer), 0u);
  stream.close();
}

TEST(web_file_stream, stream_operations_answer_as_a_forward_only_stream) {
  running_service service;
  c_web_file_stream stream;
  struct {
    std::int32_t announced;
    std::int32_t kept;
  } sizes[] = {{500, 1024}, {3000, 3000}, {0, 1024}, {1024, 1024}};
  for (auto [announced, kept] : sizes) {
    auto url = service.base_url() + "/media.lib/hill/short_bell.mp3";
    open_track(stream, url, announced);
    stream_statistics statistics{7, 9};
    EXPECT_EQ(stream.stat(&statistics, 0), stream_result::invalid_argument) << "a name is wanted";
    EXPECT_EQ(stream.stat(nullptr, 1), stream_result::invalid_argument);
    ASSERT_EQ(stream.stat(&statistics, 1), stream_result::ok);
    EXPECT_EQ(statistics.type, 2);
    EXPECT_EQ(statistics.size, static_cast<std::uint64_t>(kept)) << announced;
    stream.close();
  }

  auto expected = file_bytes(media / "hill/short_bell.mp3");
  open_track(stream, service.base_url() + "/media.lib/hill/short_bell.mp3", 4000);
  const auto head = read_exactly(stream, 100);
  struct {
    int origin;
    stream_result result;
  } seeks[] = {{0, stream_result::ok},
               {1, stream_result::ok},
               {2, stream_result::ok},
               {3, stream_result::invalid_argument},
               {-1, stream_result::invalid_argument}};
  for (auto [origin, result] : seeks) EXPECT_EQ(stream.seek(12345, origin), result) << origin;
  const auto next = read_exactly(stream, 100);
  EXPECT_EQ(head + next, expected.substr(0, 200)) << "seeking did not move the stream";
  EXPECT_EQ(stream.write("x", 1), stream_result::not_implemented);

  EXPECT_EQ(stream.release(), 0);
  EXPECT_EQ(stream.add_ref(), 1) << "release never frees: the stream is still usable";
  stream.close();
}

TEST(web_file_stream, close_returns_at_once_from_a_read_blocked_in_a_stall) {
  running_service service;
  c_web_file_stream stream;
  open_track(stream, service.base_url() + "/media.lib/sea/morning_tide.wma?stall=60&stall_at=1000",
             346144);
  ASSERT_EQ(read_exactly(stream, 1000).size(), 1000u);
  auto blocked = std::async(std::launch::async, [&stream] {
    char byte;
    return stream.read(&byte, 1);
  });
  EXPECT_EQ(blocked.wait_for(std::chrono::milliseconds(500)), std::future_status::timeout)
      << "the read waits while the connection stalls";
  stream.close();
  ASSERT_EQ(blocked.wait_for(std::chrono::seconds(5)), std::future_status::ready)
      << "closing ended the blocked read";
  EXPECT_EQ(blocked.get(), 0u);
}

TEST(web_file_stream, a_worker_that_comes_after_the_stop_opens_nothing) {
  running_service service;
  c_web_file_stream stream;
  auto url = service.base_url() + "/media.lib/hill/short_bell.mp3";
  stream.open(url);
  stream.close();
  stream.open_on_worker(url);
  EXPECT_FALSE(stream.is_open());
  stream.open(url);
  stream.open_on_worker(url + "?other");
  EXPECT_FALSE(stream.is_open()) << "a stale request for another address is ignored";

  // A track opened over one still streaming replaces it.
  open_track(stream, service.base_url() + "/media.lib/sea/harbour_lights.mp3", 960932);
  char byte;
  ASSERT_EQ(stream.read(&byte, 1), 1u);
  open_track(stream, url, 48945);
  EXPECT_EQ(read_all(stream, 4096), file_bytes(media / "hill/short_bell.mp3"));
}

TEST(web_file_stream, a_read_returns_what_has_arrived_without_waiting_for_the_rest) {
  running_service service;
  c_web_file_stream stream;
  // The service sends the first 1000 bytes and then nothing for 30 s.
  open_track(stream, service.base_url() + "/media.lib/sea/morning_tide.mp3?stall=30&stall_at=1000",
             346144);
  std::vector<char> buffer(32 * 1024);
  auto got = std::async(std::launch::async,
                        [&stream, &buffer] { return stream.read(buffer.data(), buffer.size()); });
  ASSERT_EQ(got.wait_for(std::chrono::seconds(10)), std::future_status::ready)
      << "the read waits for a full buffer";
  const auto count = got.get();
  EXPECT_GT(count, 0u);
  EXPECT_LE(count, 1000u);
  EXPECT_EQ(std::string(buffer.data(), count),
            file_bytes(media / "sea/morning_tide.mp3").substr(0, count));
  stream.close();
}

TEST(web_file_stream, opening_returns_once_the_service_has_the_request_and_a_size_may_be_absent) {
  running_service service;
  c_cookie_store::instance().clear();
  c_http_client().http_post_form(service.base_url() + "/web_client/login.aspx",
                                 "v_user_name=demo&v_password=demo");
  c_http_client http;
  const auto uuid = http.http_get_text(service.base_url() + "//web_software/get_user_uuid.aspx");
  http.http_get_text(service.base_url() +
                     "/web_software/media_player_current_play_file.aspx?v_file_name="
                     "harbour_lights.mp3&v_user_id=10001");
  const auto url = service.base_url() +
                   "/web_software/media_player_current_play_file_redirect.aspx?v_file_name="
                   "harbour_lights.mp3&v_cmd=0&vuserid=10001&vuuid=" +
                   uuid;
  c_web_file_stream stream;
  stream.open(url);
  stream.open_on_worker(url);
  // The size page answers only after the stream request has arrived.
  EXPECT_EQ(
      http.http_get_text(service.base_url() + "/web_software/get_music_file_size.aspx?v_cmd=0"),
      std::to_string(fs::file_size(media / "sea/harbour_lights.mp3")));
  EXPECT_FALSE(stream.size_announced()) << "until the worker announces one";
  stream.announce_size(1024, false);
  EXPECT_FALSE(stream.size_announced());
  EXPECT_EQ(stream.size(), 1024);
  stream.announce_size(960932, true);
  EXPECT_TRUE(stream.size_announced());
  EXPECT_EQ(read_all(stream, 65536), file_bytes(media / "sea/harbour_lights.mp3"));
  stream.close();
}

// Stalls are detected in a fraction of a second here; the product waits 15 s.
constexpr std::chrono::milliseconds short_stall{400};

TEST(web_file_stream, a_stalled_connection_is_reopened_from_where_it_stopped) {
  running_service service;
  c_web_file_stream stream(short_stall);
  const auto expected = file_bytes(media / "sea/morning_tide.mp3");
  service.switches().stall_seconds = 60;
  service.switches().stall_at = 100000;
  open_track(stream, service.base_url() + "/media.lib/sea/morning_tide.mp3",
             static_cast<std::int32_t>(expected.size()));
  auto head = read_exactly(stream, 100000);
  ASSERT_EQ(head.size(), 100000u);
  // The first connection has taken its stall; the next one is served at once.
  service.switches().stall_seconds = 0;
  EXPECT_EQ(head + read_all(stream, 5000), expected) << "the track arrives whole, once";
  EXPECT_EQ(stream.reopens(), 1);
  stream.close();
}

TEST(web_file_stream, a_connection_that_never_comes_back_ends_after_three_reopens) {
  running_service service;
  c_web_file_stream stream(short_stall);
  // The stall comes again on every connection, since each one starts at byte 100000.
  open_track(stream,
             service.base_url() + "/media.lib/sea/morning_tide.mp3?stall=60&stall_at=100000",
             346144);
  const auto before = std::chrono::steady_clock::now();
  EXPECT_EQ(read_all(stream, 5000), file_bytes(media / "sea/morning_tide.mp3").substr(0, 100000))
      << "what came before the stall, then the end";
  EXPECT_GE(std::chrono::steady_clock::now() - before, 4 * short_stall)
      << "the first connection and three reopens each waited out the stall limit";
  EXPECT_EQ(stream.reopens(), c_web_file_stream::reopen_limit);
  EXPECT_TRUE(stream.close());

  open_track(stream, service.base_url() + "/media.lib/hill/short_bell.mp3", 48945);
  EXPECT_EQ(stream.reopens(), 0) << "the next track has its own reopens";
  EXPECT_EQ(read_all(stream, 4096), file_bytes(media / "hill/short_bell.mp3"));
}

TEST(web_file_stream, close_ends_the_wait_for_a_stalled_connection_at_once) {
  running_service service;
  c_web_file_stream stream;  // the product's 15 s
  open_track(stream,
             service.base_url() + "/media.lib/sea/morning_tide.mp3?stall=60&stall_at=100000",
             346144);
  ASSERT_EQ(read_exactly(stream, 100000).size(), 100000u);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const auto before = std::chrono::steady_clock::now();
  EXPECT_TRUE(stream.close());
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2));
  EXPECT_EQ(stream.reopens(), 0);
}

// A service that knows no ranges, which the bundled one cannot be: it stands in as a
// raw loopback server. Its first connection sends the head of the body and then
// nothing; every later one sends the whole body with 200, whatever Range was asked.
class range_blind_server {
 public:
  range_blind_server(std::string body, std::size_t head)
      : body_(std::move(body)), head_(head), thread_([this] { serve(); }) {}
  ~range_blind_server() {
    ::shutdown(listener_.fd(), SHUT_RDWR);
    thread_.join();
    for (int fd : open_) ::close(fd);
  }
  std::string address() const { return listener_.address() + "/track.mp3"; }
  std::vector<std::string> requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  void serve() {
    for (;;) {
      const int fd = ::accept(listener_.fd(), nullptr, nullptr);
      if (fd < 0) return;
      open_.push_back(fd);
      std::string request;
      char piece[1024];
      while (request.find("\r\n\r\n") == std::string::npos) {
        const auto got = ::recv(fd, piece, sizeof piece, 0);
        if (got <= 0) break;
        request.append(piece, static_cast<std::size_t>(got));
      }
      bool first = false;
      {
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
        first = requests_.size() == 1;
      }
      const auto reply = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body_.size()) +
                         "\r\n\r\n" + (first ? body_.substr(0, head_) : body_);
      ::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
    }
  }

  loopback_listener listener_;
  std::string body_;
  std::size_t head_;
  std::mutex mutex_;
  std::vector<std::string> requests_;
  std::vector<int> open_;  // the serving thread's until it is joined
  std::thread thread_;
};

TEST(web_file_stream, a_service_without_ranges_is_read_from_the_start_and_skipped) {
  const auto expected = file_bytes(media / "sea/morning_tide.mp3");
  range_blind_server server(expected, 70000);
  c_web_file_stream stream(short_stall);
  open_track(stream, server.address(), static_cast<std::int32_t>(expected.size()));
  EXPECT_EQ(read_all(stream, 5000), expected) << "no byte twice, none missing";
  EXPECT_EQ(stream.reopens(), 1);
  stream.close();
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].find("Range:"), std::string::npos);
  EXPECT_NE(requests[1].find("Range: bytes=70000-\r\n"), std::string::npos) << requests[1];
}

}  // namespace
