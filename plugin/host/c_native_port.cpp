#include "c_native_port.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/c_interface_thread_relay.h"

namespace {

// Reads exactly size bytes into buffer (or skips them when buffer is null); false at
// the end of input or on a read error.
bool read_exactly(int fd, char* buffer, std::size_t size) {
  char scratch[65536];
  while (size > 0) {
    char* target = buffer ? buffer : scratch;
    std::size_t want = buffer ? size : std::min(size, sizeof scratch);
    ssize_t got = ::read(fd, target, want);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    size -= static_cast<std::size_t>(got);
    if (buffer) buffer += got;
  }
  return true;
}

bool write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t done = ::write(fd, data, size);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    data += done;
    size -= static_cast<std::size_t>(done);
  }
  return true;
}

}  // namespace

c_native_port::c_native_port(int input_fd, int output_fd)
    : input_fd_(input_fd), output_fd_(output_fd) {}

c_native_port::~c_native_port() {
  if (reader_.joinable()) reader_.join();
}

void c_native_port::start() {
  reader_ = std::thread([this] { read_messages(); });
}

void c_native_port::read_messages() {
  auto& relay = c_interface_thread_relay::instance();
  while (true) {
    std::uint32_t length = 0;
    if (!read_exactly(input_fd_, reinterpret_cast<char*>(&length), sizeof length)) break;
    if (length > longest_message) {
      if (!read_exactly(input_fd_, nullptr, length)) break;
      relay.post([this, length] { emit oversized_message(length); });
      continue;
    }
    QByteArray json(static_cast<qsizetype>(length), '\0');
    if (!read_exactly(input_fd_, json.data(), length)) break;
    relay.post([this, json = std::move(json)] { emit message_received(json); });
  }
  relay.post([this] { emit closed(); });
}

bool c_native_port::send(const QByteArray& json) {
  const auto length = static_cast<std::uint32_t>(json.size());
  return write_all(output_fd_, reinterpret_cast<const char*>(&length), sizeof length) &&
         write_all(output_fd_, json.constData(), static_cast<std::size_t>(json.size()));
}
