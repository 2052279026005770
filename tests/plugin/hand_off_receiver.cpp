#include "hand_off_receiver.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace {

bool read_exactly(int fd, char* buffer, std::size_t size) {
  while (size > 0) {
    ssize_t got = ::read(fd, buffer, size);
    if (got <= 0) return false;
    buffer += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

}  // namespace

hand_off_receiver::hand_off_receiver(std::string socket_path)
    : socket_path_(std::move(socket_path)) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (socket_path_.size() >= sizeof address.sun_path) throw std::runtime_error("path too long");
  std::memcpy(address.sun_path, socket_path_.c_str(), socket_path_.size() + 1);
  ::unlink(socket_path_.c_str());
  listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) ||
      ::listen(listener_, 16)) {
    throw std::runtime_error("cannot listen on " + socket_path_ + ": " + std::strerror(errno));
  }
  listening_since_ = std::chrono::steady_clock::now();
  thread_ = std::thread([this] { accept_loop(); });
}

hand_off_receiver::~hand_off_receiver() {
  {
    std::lock_guard guard(mutex_);
    stopping_ = true;
  }
  thread_.join();
  ::close(listener_);
  ::unlink(socket_path_.c_str());
}

void hand_off_receiver::accept_loop() {
  while (true) {
    {
      std::lock_guard guard(mutex_);
      if (stopping_) return;
    }
    pollfd waiting{listener_, POLLIN, 0};
    if (::poll(&waiting, 1, 50) <= 0) continue;
    int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    serve(connection);
    ::close(connection);
  }
}

void hand_off_receiver::serve(int connection) {
  unsigned char length_bytes[4];
  if (!read_exactly(connection, reinterpret_cast<char*>(length_bytes), 4)) return;
  std::uint32_t length = length_bytes[0] | length_bytes[1] << 8 | length_bytes[2] << 16 |
                         static_cast<std::uint32_t>(length_bytes[3]) << 24;
  std::string text(length, '\0');
  if (!read_exactly(connection, text.data(), length)) return;
  {
    std::lock_guard guard(mutex_);
    deliveries_.push_back({std::move(text), std::chrono::steady_clock::now()});
  }
  arrived_.notify_all();
  const char answer = 1;
  (void)!::write(connection, &answer, 1);
}

std::vector<hand_off_receiver::delivery> hand_off_receiver::wait_for(
    std::size_t count, std::chrono::milliseconds timeout) {
  std::unique_lock guard(mutex_);
  arrived_.wait_for(guard, timeout, [&] { return deliveries_.size() >= count; });
  return deliveries_;
}

std::vector<hand_off_receiver::delivery> hand_off_receiver::received() {
  std::lock_guard guard(mutex_);
  return deliveries_;
}
