#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "c_native_port.h"
#include "fuzz_entries.h"

namespace {

struct port_output {
  std::vector<std::string> messages;
  std::vector<std::uint32_t> oversized;
  bool closed = false;
};

// What the port must report for a stream: each length and body in turn, too long
// ones skipped whole, an unfinished last message never reported.
port_output expected(std::string_view stream) {
  port_output out;
  while (stream.size() >= 4) {
    std::uint32_t length = 0;
    std::memcpy(&length, stream.data(), 4);
    stream.remove_prefix(4);
    if (stream.size() < length) break;
    if (length > c_native_port::longest_message) {
      out.oversized.push_back(length);
    } else {
      out.messages.emplace_back(stream.substr(0, length));
    }
    stream.remove_prefix(length);
  }
  out.closed = true;
  return out;
}

void ensure_application() {
  static int argc = 1;
  static char name[] = "fuzz_native_port";
  static char* argv[] = {name, nullptr};
  if (QCoreApplication::instance() == nullptr) new QCoreApplication(argc, argv);
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t done = ::write(fd, bytes.data(), bytes.size());
    if (done <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(done));
  }
  return true;
}

}  // namespace

// The first byte is the size of the pieces the stream arrives in (0: all at once), so
// lengths and bodies are split across reads; the rest is what the browser sends.
bool fuzz_native_port(std::string_view input) {
  if (input.empty() || input.size() > 60000) return true;
  ensure_application();
  const std::size_t piece = static_cast<unsigned char>(input[0]);
  const std::string_view stream = input.substr(1);
  int pipe_ends[2];
  if (::pipe2(pipe_ends, O_CLOEXEC) != 0) return false;
  const int answers = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  port_output got;
  {
    c_native_port port(pipe_ends[0], answers);
    QObject::connect(&port, &c_native_port::message_received,
                     [&](const QByteArray& json) { got.messages.push_back(json.toStdString()); });
    QObject::connect(&port, &c_native_port::oversized_message,
                     [&](std::uint32_t length) { got.oversized.push_back(length); });
    QObject::connect(&port, &c_native_port::closed, [&] { got.closed = true; });
    port.start();
    for (std::size_t at = 0; at < stream.size();) {
      const std::size_t size = piece == 0 ? stream.size() : std::min(piece, stream.size() - at);
      if (!write_all(pipe_ends[1], stream.substr(at, size))) break;
      at += size;
      QCoreApplication::processEvents();
    }
    ::close(pipe_ends[1]);
    for (int round = 0; round < 1000 && !got.closed; ++round) QCoreApplication::processEvents();
  }
  ::close(pipe_ends[0]);
  ::close(answers);
  const port_output want = expected(stream);
  return got.closed && got.messages == want.messages && got.oversized == want.oversized;
}
