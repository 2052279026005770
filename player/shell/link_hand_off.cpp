#include "shell/link_hand_off.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "common/hand_off_frame.h"
#include "common/instance_marker_name.h"

namespace {

constexpr std::string_view scheme_prefix = "morvane:";
// A player whose queue of connections stays full this long is not taking any.
constexpr std::chrono::milliseconds connect_wait{2000};
constexpr std::chrono::milliseconds connect_retry{10};
// The player answers once the records are in, which may wait on a message box.
constexpr std::chrono::milliseconds answer_wait{30000};

using clock = std::chrono::steady_clock;

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  const int lower = std::tolower(static_cast<unsigned char>(c));
  return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

// "%" and two hex digits stand for that byte; any other "%" stands for itself.
std::string percent_decoded(std::string_view encoded) {
  std::string text;
  text.reserve(encoded.size());
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    if (encoded[i] == '%' && i + 2 < encoded.size() && hex_value(encoded[i + 1]) >= 0 &&
        hex_value(encoded[i + 2]) >= 0) {
      text += static_cast<char>(hex_value(encoded[i + 1]) * 16 + hex_value(encoded[i + 2]));
      i += 2;
    } else {
      text += encoded[i];
    }
  }
  return text;
}

bool starts_with_scheme(std::string_view argument) {
  return argument.size() >= scheme_prefix.size() &&
         std::equal(
             scheme_prefix.begin(), scheme_prefix.end(), argument.begin(),
             [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

class socket_handle {
 public:
  socket_handle() : fd_(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)) {}
  ~socket_handle() {
    if (fd_ >= 0) close(fd_);
  }
  socket_handle(const socket_handle&) = delete;
  socket_handle& operator=(const socket_handle&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// Connects to the player's socket, retrying while its queue of connections is full.
bool connect_to_player(int fd) {
  const std::string path = instance_socket_name();
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof(address.sun_path)) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const auto deadline = clock::now() + connect_wait;
  for (;;) {
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) return true;
    if (errno != EAGAIN || clock::now() > deadline) return false;
    std::this_thread::sleep_for(connect_retry);
  }
}

// Waits for the socket to become ready for `events` until the deadline.
bool wait_for(int fd, short events, clock::time_point deadline) {
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
    if (left <= 0) return false;
    pollfd watched{fd, events, 0};
    const int ready = poll(&watched, 1, static_cast<int>(left));
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return false;
  }
}

bool send_all(int fd, const std::string& bytes, clock::time_point deadline) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t written = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (written > 0) {
      sent += static_cast<std::size_t>(written);
    } else if (written < 0 && (errno == EAGAIN || errno == EINTR)) {
      if (!wait_for(fd, POLLOUT, deadline)) return false;
    } else {
      return false;
    }
  }
  return true;
}

bool answer_arrives(int fd, clock::time_point deadline) {
  char answer = 0;
  for (;;) {
    const ssize_t got = recv(fd, &answer, 1, 0);
    if (got == 1) return true;
    if (got == 0 || (errno != EAGAIN && errno != EINTR)) return false;
    if (!wait_for(fd, POLLIN, deadline)) return false;
  }
}

}  // namespace

std::optional<std::string> play_text_of_link(std::string_view argument) {
  if (!starts_with_scheme(argument)) return {};
  std::string_view encoded = argument.substr(scheme_prefix.size());
  if (encoded.starts_with("//")) encoded.remove_prefix(2);
  return percent_decoded(encoded);
}

std::optional<std::string> play_text_of_arguments(const std::vector<std::string>& arguments) {
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    if (auto text = play_text_of_link(arguments[i])) return text;
  }
  return {};
}

hand_off_result hand_to_running_player(const std::string& text) {
  const socket_handle socket;
  if (socket.fd() < 0 || !connect_to_player(socket.fd())) return hand_off_result::no_player;
  const auto deadline = clock::now() + answer_wait;
  if (!send_all(socket.fd(), hand_off_frame(text), deadline) ||
      !answer_arrives(socket.fd(), deadline)) {
    return hand_off_result::unanswered;
  }
  return hand_off_result::delivered;
}
