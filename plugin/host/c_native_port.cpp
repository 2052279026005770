#include "c_native_port.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace {

constexpr std::size_t header_size = 4;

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
    : input_fd_(input_fd), output_fd_(output_fd), notifier_(input_fd, QSocketNotifier::Read) {
  notifier_.setEnabled(false);
  connect(&notifier_, &QSocketNotifier::activated, this, &c_native_port::on_readable);
}

void c_native_port::start() {
  notifier_.setEnabled(true);
}

// Called when input is ready, so one read takes what is there without waiting.
void c_native_port::on_readable() {
  char chunk[65536];
  const ssize_t got = ::read(input_fd_, chunk, sizeof chunk);
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return;
  if (got <= 0) {
    notifier_.setEnabled(false);
    emit closed();
    return;
  }
  take(chunk, static_cast<std::size_t>(got));
}

void c_native_port::take(const char* data, std::size_t size) {
  while (size > 0) {
    if (skip_left_ > 0) {
      const auto skipped = static_cast<std::uint32_t>(std::min<std::size_t>(size, skip_left_));
      skip_left_ -= skipped;
      data += skipped;
      size -= skipped;
      if (skip_left_ == 0) emit oversized_message(length_);
      continue;
    }
    const std::size_t used = fill(data, size);
    data += used;
    size -= used;
  }
}

std::size_t c_native_port::fill(const char* data, std::size_t size) {
  if (static_cast<std::size_t>(header_.size()) < header_size) {
    const std::size_t used = std::min(size, header_size - static_cast<std::size_t>(header_.size()));
    header_.append(data, static_cast<qsizetype>(used));
    if (static_cast<std::size_t>(header_.size()) == header_size) {
      std::memcpy(&length_, header_.constData(), header_size);
      if (length_ > longest_message) {
        skip_left_ = length_;
        header_.clear();
      } else if (length_ == 0) {
        header_.clear();
        emit message_received(QByteArray());
      }
    }
    return used;
  }
  const std::size_t used = std::min<std::size_t>(size, length_ - body_.size());
  body_.append(data, static_cast<qsizetype>(used));
  if (static_cast<std::size_t>(body_.size()) == length_) {
    header_.clear();
    emit message_received(std::exchange(body_, QByteArray()));
  }
  return used;
}

bool c_native_port::send(const QByteArray& json) {
  const auto length = static_cast<std::uint32_t>(json.size());
  return write_all(output_fd_, reinterpret_cast<const char*>(&length), sizeof length) &&
         write_all(output_fd_, json.constData(), static_cast<std::size_t>(json.size()));
}
