#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "playback/c_stream_buffer.h"

namespace {

using namespace std::chrono_literals;

std::string bytes_of(std::size_t count) {
  std::string bytes;
  for (std::size_t i = 0; i < count; ++i) bytes += static_cast<char>('a' + i % 23);
  return bytes;
}

TEST(stream_buffer, a_track_larger_than_the_ring_arrives_whole_and_in_order) {
  c_stream_buffer buffer(7);
  buffer.reset();
  const std::string track = bytes_of(1000);
  std::thread transfer([&] {
    for (std::size_t at = 0; at < track.size(); at += 13) {
      EXPECT_EQ(buffer.put(track.data() + at, std::min<std::size_t>(13, track.size() - at)),
                std::min<std::size_t>(13, track.size() - at));
    }
    buffer.end();
  });
  std::string read;
  char piece[5];
  while (const std::size_t got = buffer.take(piece, sizeof piece)) {
    EXPECT_LE(got, sizeof piece);
    read.append(piece, got);
  }
  transfer.join();
  EXPECT_EQ(read, track);
}

TEST(stream_buffer, the_end_hands_out_what_is_left_then_nothing) {
  c_stream_buffer buffer(64);
  char piece[64];
  EXPECT_EQ(buffer.take(piece, sizeof piece), 0u) << "a buffer never reset has ended";
  buffer.reset();
  EXPECT_EQ(buffer.put("abc", 3), 3u);
  buffer.end();
  EXPECT_EQ(buffer.take(piece, sizeof piece), 3u);
  EXPECT_EQ(std::string(piece, 3), "abc");
  EXPECT_EQ(buffer.take(piece, sizeof piece), 0u);
}

TEST(stream_buffer, closing_wakes_a_waiting_read_and_a_waiting_write) {
  c_stream_buffer buffer(4);
  buffer.reset();
  auto read = std::async(std::launch::async, [&] {
    char piece[8];
    return buffer.take(piece, sizeof piece);
  });
  EXPECT_EQ(read.wait_for(100ms), std::future_status::timeout) << "nothing has arrived yet";
  buffer.close();
  ASSERT_EQ(read.wait_for(5s), std::future_status::ready);
  EXPECT_EQ(read.get(), 0u);

  buffer.reset();
  auto write = std::async(std::launch::async, [&] { return buffer.put("0123456789", 10); });
  EXPECT_EQ(write.wait_for(100ms), std::future_status::timeout) << "the ring holds four";
  buffer.close();
  ASSERT_EQ(write.wait_for(5s), std::future_status::ready);
  EXPECT_EQ(write.get(), 4u);
  char piece[8];
  EXPECT_EQ(buffer.take(piece, sizeof piece), 0u) << "a closed buffer hands out nothing";
}

}  // namespace
