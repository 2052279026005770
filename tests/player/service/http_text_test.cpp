// Pure text operations of the HTTP client: encoding, reading a Content-Length and
// the size texts of downloads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "service/c_content_length.h"
#include "service/c_download_thread.h"
#include "service/c_url_encoder.h"

namespace {

TEST(url_encode, encodes_reserved_characters_controls_and_high_bytes) {
  struct {
    std::string text;
    std::string expected;
  } cases[] = {
      {"a b/c", "a%20b%2Fc"},
      {"晨潮", "%E6%99%A8%E6%BD%AE"},
      {"\"<>%\\^[]`+$,@:;/!#?=&",
       "%22%3C%3E%25%5C%5E%5B%5D%60%2B%24%2C%40%3A%3B%2F%21%23%3F%3D%26"},
      {"azAZ09-._'()*", "azAZ09-._'()*"},
      {"{|}~", "%7B%7C%7D%7E"},
      {std::string("\x00\x1f\x7f", 3), "%00%1F%7F"},
      {"", ""},
  };
  c_url_encoder encoder;
  for (const auto& c : cases) EXPECT_EQ(encoder.url_encode(c.text), c.expected) << c.text;
}

TEST(content_length, reads_leading_digits_of_the_last_reply) {
  struct {
    std::vector<std::string> lines;
    std::int64_t expected;
  } cases[] = {
      {{"HTTP/1.1 200 OK\r\n", "Content-Length: 3\r\n"}, 3},
      {{"HTTP/1.1 200 OK\r\n", "content-length:12abc\r\n"}, 12},
      {{"HTTP/1.1 200 OK\r\n", "Content-Type: text/plain\r\n"}, 0},
      {{"HTTP/1.1 200 OK\r\n", "Content-Length: many\r\n"}, 0},
      {{"HTTP/1.1 200 OK\r\n", "Content-Length: -5\r\n"}, 0},
      {{"HTTP/1.1 200 OK\r\n", "Content-Length: 99999999999999999999999\r\n"},
       std::numeric_limits<std::int64_t>::max()},
      {{"HTTP/1.1 302 Found\r\n", "Content-Length: 40\r\n", "HTTP/1.1 200 OK\r\n"}, 0},
      {{"HTTP/1.1 302 Found\r\n", "Content-Length: 40\r\n", "HTTP/1.1 200 OK\r\n",
        "Content-Length: 7\r\n"},
       7},
  };
  for (const auto& c : cases) {
    c_content_length length;
    for (const auto& line : c.lines) length.header_line(line);
    EXPECT_EQ(length.value(), c.expected) << c.lines.back();
  }
}

TEST(download_size_text, kilobytes_below_1024_then_megabytes_of_1024000) {
  struct {
    std::int64_t bytes;
    std::string expected;
  } cases[] = {
      {0, "0.00KB"},       {1023, "1.00KB"},    {1024, "0.00MB"},
      {1048576, "1.02MB"}, {5120000, "5.00MB"}, {10240, "0.01MB"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c_download_thread::size_text(c.bytes), c.expected) << c.bytes;
  }
}

}  // namespace
