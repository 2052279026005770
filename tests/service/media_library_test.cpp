#include "media_library.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "catalogue.h"
#include "support/running_service.h"

namespace {

namespace fs = std::filesystem;

// The status code of a GET sent byte for byte as written: no client tidies the path.
int raw_get_status(int port, const std::string& path) {
  int sock = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
    close(sock);
    return -1;
  }
  std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
  send(sock, request.data(), request.size(), 0);
  char head[32] = {};
  auto got = recv(sock, head, sizeof(head) - 1, MSG_WAITALL);
  close(sock);
  if (got < 12) return -1;
  return std::stoi(std::string(head + 9, 3));
}

// Bytes of a reply's body read over a socket with a small receive buffer, with a pause
// in reading after the first `before_pause` bytes, as a paused player makes.
std::size_t body_bytes_read_with_a_pause(int port, const std::string& path,
                                         std::size_t before_pause, std::chrono::seconds pause,
                                         std::size_t& announced) {
  int sock = socket(AF_INET, SOCK_STREAM, 0);
  int small = 4096;
  setsockopt(sock, SOL_SOCKET, SO_RCVBUF, &small, sizeof(small));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
    close(sock);
    return 0;
  }
  std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
  send(sock, request.data(), request.size(), 0);
  std::string head;
  std::size_t body = 0;
  bool paused = false;
  char piece[4096];
  for (ssize_t got; (got = recv(sock, piece, sizeof(piece), 0)) > 0;) {
    if (announced == 0) {
      head.append(piece, static_cast<std::size_t>(got));
      auto end = head.find("\r\n\r\n");
      if (end == std::string::npos) continue;
      auto length = head.find("Content-Length: ");
      announced = std::stoull(head.substr(length + 16));
      body = head.size() - end - 4;
      continue;
    }
    body += static_cast<std::size_t>(got);
    if (!paused && body >= before_pause) {
      paused = true;
      std::this_thread::sleep_for(pause);
    }
  }
  close(sock);
  return body;
}

TEST(media_library, serves_every_catalogue_track_whole_with_its_length) {
  running_service service;
  morvane_service::catalogue tracks;
  std::string error;
  ASSERT_TRUE(tracks.load(fs::path(MORVANE_SERVICE_DATA_DIR) / "catalogue.tsv", error)) << error;
  ASSERT_GE(tracks.tracks().size(), 4u);

  httplib::Client client(service.base_url());
  for (const auto& track : tracks.tracks()) {
    auto file = fs::path(MORVANE_SERVICE_DATA_DIR) / "media.lib" / track.path;
    auto reply = client.Get("/media.lib/" + track.path);
    ASSERT_TRUE(reply) << track.path;
    EXPECT_EQ(reply->status, 200) << track.path;
    EXPECT_EQ(reply->get_header_value("Content-Length"), std::to_string(fs::file_size(file)));
    ASSERT_EQ(reply->body.size(), fs::file_size(file)) << track.path;
    // Files that stand for what is not audio carry no header of their own.
    if (track.kind == "empty" || track.kind == "text") continue;
    if (track.path.ends_with(".wma")) {
      // The ASF header object's identifier opens every WMA file.
      EXPECT_EQ(reply->body.substr(0, 4), std::string("\x30\x26\xB2\x75", 4)) << track.path;
      EXPECT_EQ(reply->get_header_value("Content-Type"), "audio/x-ms-wma");
    } else {
      EXPECT_TRUE(reply->body.starts_with("ID3") ||
                  static_cast<unsigned char>(reply->body[0]) == 0xFF)
          << track.path;
      EXPECT_EQ(reply->get_header_value("Content-Type"), "audio/mpeg");
    }
  }
}

TEST(media_library, never_serves_a_file_outside_its_folder) {
  running_service service;
  ASSERT_EQ(raw_get_status(service.port(), "/media.lib/sea/morning_tide.mp3"), 200);
  const char* refused[] = {
      "/media.lib/../catalogue.tsv",     "/media.lib/sea/../../catalogue.tsv",
      "/media.lib/%2e%2e/catalogue.tsv", "/media.lib/sea/%2E%2E/%2E%2E/catalogue.tsv",
      "/media.lib/..%2fcatalogue.tsv",   "/media.lib//etc/passwd",
      "/media.lib/sea/missing.mp3",      "/media.lib/sea",
  };
  for (const char* path : refused) {
    int status = raw_get_status(service.port(), path);
    EXPECT_TRUE(status == 404 || status == 400) << path << " answered " << status;
  }
}

TEST(media_library, a_reader_that_pauses_still_gets_the_whole_track) {
  running_service service;
  std::size_t announced = 0;
  // Longer than the five seconds after which a server would give up on a write.
  auto body = body_bytes_read_with_a_pause(service.port(), "/media.lib/long/night_drive.mp3",
                                           512 * 1024, std::chrono::seconds(7), announced);
  ASSERT_GT(announced, 0u);
  EXPECT_EQ(body, announced);
}

TEST(media_library, a_link_leading_out_of_the_folder_is_refused) {
  auto root = fs::temp_directory_path() / ("morvane_media_" + std::to_string(getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "media.lib");
  std::ofstream(root / "secret.txt") << "secret";
  std::ofstream(root / "media.lib" / "inside.mp3") << "ok";
  fs::create_symlink(root / "secret.txt", root / "media.lib" / "escape.mp3");

  EXPECT_TRUE(morvane_service::media_file_inside(root / "media.lib", "inside.mp3"));
  EXPECT_FALSE(morvane_service::media_file_inside(root / "media.lib", "escape.mp3"));
  EXPECT_FALSE(morvane_service::media_file_inside(root / "media.lib", ""));
  EXPECT_FALSE(morvane_service::media_file_inside(root / "media.lib", "/etc/passwd"));
  fs::remove_all(root);
}

}  // namespace

namespace {

// The switches that make the library misbehave for the player's failure paths.
TEST(media_library, throttles_stalls_and_cuts_on_request) {
  running_service service;
  httplib::Client client(service.base_url());
  auto whole = fs::file_size(fs::path(MORVANE_SERVICE_DATA_DIR) / "media.lib/hill/short_bell.mp3");

  auto started = std::chrono::steady_clock::now();
  auto paced = client.Get("/media.lib/hill/short_bell.mp3?throttle=1");
  auto took = std::chrono::steady_clock::now() - started;
  ASSERT_TRUE(paced);
  EXPECT_EQ(paced->body.size(), whole);
  // The 3 s track after a one-second head start: its last piece leaves after about 1.75 s.
  EXPECT_GE(took, std::chrono::milliseconds(1500));

  started = std::chrono::steady_clock::now();
  auto stalled = client.Get("/media.lib/hill/short_bell.mp3?stall=2&stall_at=1000");
  took = std::chrono::steady_clock::now() - started;
  ASSERT_TRUE(stalled);
  EXPECT_EQ(stalled->body.size(), whole) << "a stall delays, it loses nothing";
  EXPECT_GE(took, std::chrono::milliseconds(1900));

  service.switches().cut_after = 1000;
  auto cut = client.Get("/media.lib/hill/short_bell.mp3");
  EXPECT_FALSE(cut && cut->body.size() == whole) << "the connection was cut short";
}

}  // namespace

namespace {

std::string file_text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A player whose connection stalled asks for the rest of the file (the server library
// answers ranges of a provider with a known length).
TEST(media_library, answers_a_range_with_the_rest_of_the_file) {
  running_service service;
  httplib::Client client(service.base_url());
  const auto whole =
      file_text(fs::path(MORVANE_SERVICE_DATA_DIR) / "media.lib/hill/short_bell.mp3");
  const auto last = std::to_string(whole.size() - 1);

  auto rest = client.Get("/media.lib/hill/short_bell.mp3", {{"Range", "bytes=1000-"}});
  ASSERT_TRUE(rest);
  EXPECT_EQ(rest->status, 206);
  EXPECT_EQ(rest->get_header_value("Content-Range"),
            "bytes 1000-" + last + "/" + std::to_string(whole.size()));
  EXPECT_EQ(rest->body, whole.substr(1000));

  auto plain = client.Get("/media.lib/hill/short_bell.mp3");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->status, 200);
  EXPECT_EQ(plain->body, whole);

  // A one-off stall holds up the connection that reached it; the one asking for the
  // rest goes.
  service.switches().stall_once = true;
  service.switches().stall_seconds = 30;
  service.switches().stall_at = 1000;
  client.set_read_timeout(5, 0);
  auto resumed = client.Get("/media.lib/hill/short_bell.mp3", {{"Range", "bytes=1500-"}});
  ASSERT_TRUE(resumed) << "a connection starting past the stall is not held up";
  EXPECT_EQ(resumed->body, whole.substr(1500));
}

}  // namespace
