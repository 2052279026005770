// Another process on the player's hand-off socket, for the receiver's tests:
//   hand_off_sender SOCKET send TEXT...        one connection per text, each answered
//   hand_off_sender SOCKET announce N BYTES    announces N bytes, sends BYTES, hangs up
//   hand_off_sender SOCKET extra TEXT          a whole frame and one byte more
//   hand_off_sender SOCKET look                connects and hangs up without a byte
// Exit status: 0 when every frame was answered with one byte (or, for look, when the
// connection was accepted), 3 when some was not, 4 when the socket refused us.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int connect_to(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool write_all(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote <= 0) return false;
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

std::string length_bytes(std::uint32_t length) {
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((length >> (8 * i)) & 0xFF);
  return bytes;
}

// True when exactly one byte comes back before the receiver hangs up.
bool answered(int fd) {
  char answer[2];
  std::size_t got = 0;
  while (got < sizeof answer) {
    const ssize_t n = ::read(fd, answer + got, sizeof answer - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  return got == 1;
}

// hang_up: says it has nothing more to send, as a sender that dies mid-frame does.
int send_frame(const std::string& path, const std::string& bytes, bool hang_up = false) {
  const int fd = connect_to(path);
  if (fd < 0) return 4;
  bool ok = write_all(fd, bytes);
  if (hang_up) ::shutdown(fd, SHUT_WR);
  ok = ok && answered(fd);
  ::close(fd);
  return ok ? 0 : 3;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const std::string path = argv[1];
  const std::string mode = argv[2];
  if (mode == "look") {
    const int fd = connect_to(path);
    if (fd < 0) return 4;
    ::close(fd);
    return 0;
  }
  if (mode == "send") {
    int status = 0;
    for (int i = 3; i < argc; ++i) {
      const std::string text = argv[i];
      status = std::max(status, send_frame(path, length_bytes(text.size()) + text));
    }
    return status;
  }
  if (mode == "announce" && argc == 5) {
    const auto length = static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10));
    return send_frame(path, length_bytes(length) + argv[4], true);
  }
  if (mode == "extra" && argc == 4) {
    const std::string text = argv[3];
    return send_frame(path, length_bytes(text.size()) + text + "!");
  }
  return 2;
}
