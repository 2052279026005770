#include "hand_off_worker.h"

#include <QByteArray>
#include <QLocalSocket>
#include <chrono>
#include <cstdlib>

#include "CtessalyModule.h"
#include "common/hand_off_frame.h"
#include "common/instance_marker_name.h"

namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;
using std::chrono::steady_clock;

constexpr milliseconds start_wait = 1000ms;
constexpr milliseconds pass_pause = 100ms;
constexpr milliseconds default_search_limit = 30s;
constexpr int slice_ms = 100;

// Tests shorten the search bound with MORVANE_HAND_OFF_LIMIT_MS.
milliseconds search_limit() {
  const char* value = std::getenv("MORVANE_HAND_OFF_LIMIT_MS");
  if (!value || !*value) return default_search_limit;
  return milliseconds(std::strtol(value, nullptr, 10));
}

// Waits for the answer byte in short slices so an unloading module is not held up.
bool wait_for_answer(QLocalSocket& socket, steady_clock::time_point deadline) {
  auto& module = CtessalyModule::instance();
  while (socket.bytesAvailable() < 1) {
    if (socket.state() != QLocalSocket::ConnectedState || steady_clock::now() > deadline ||
        module.stopping()) {
      return false;
    }
    socket.waitForReadyRead(slice_ms);
  }
  return true;
}

// One delivery over an accepted connection; the text is lost if the player goes away
// during it. The player answers once its handler has run, which may wait on a message
// box; the wait for that answer has the same bound as the search.
void deliver(QLocalSocket& socket, const std::string& text) {
  const auto deadline = steady_clock::now() + default_search_limit;
  socket.write(QByteArray::fromStdString(hand_off_frame(text)));
  while (socket.bytesToWrite() > 0 && socket.state() == QLocalSocket::ConnectedState) {
    socket.waitForBytesWritten(slice_ms);
  }
  if (!wait_for_answer(socket, deadline)) {
    CtessalyModule::instance().log("the player did not confirm a hand-off of " +
                                   std::to_string(text.size()) + " bytes");
  }
  socket.disconnectFromServer();
}

void drop(const std::string& text) {
  CtessalyModule::instance().log("no player took the hand-off; " + std::to_string(text.size()) +
                                 " bytes dropped");
}

}  // namespace

void hand_off_worker(std::string text) {
  auto& module = CtessalyModule::instance();
  if (!module.pause(start_wait)) {
    drop(text);
    return;
  }

  const auto deadline = steady_clock::now() + search_limit();
  const QString name = QString::fromStdString(instance_socket_name());
  QLocalSocket socket;
  while (true) {
    socket.connectToServer(name);
    if (socket.waitForConnected(slice_ms)) {
      deliver(socket, text);
      return;
    }
    socket.abort();
    if (steady_clock::now() + pass_pause > deadline) break;
    if (!module.pause(pass_pause)) break;
  }
  drop(text);
}
