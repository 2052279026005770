#include "shell/link_hand_off.h"

#include <QByteArray>
#include <QLocalSocket>

#include "common/debug_log.h"
#include "common/hand_off_frame.h"
#include "common/instance_marker_name.h"

namespace {

constexpr const char* scheme_prefix = "morvane:";
constexpr int connect_wait_ms = 2000;
// The player answers once the records are in, which may wait on a message box.
constexpr int answer_wait_ms = 30000;

}  // namespace

std::optional<std::string> play_text_of_link(const QString& argument) {
  if (!argument.startsWith(QLatin1String(scheme_prefix), Qt::CaseInsensitive)) return {};
  QString encoded =
      argument.mid(static_cast<qsizetype>(std::char_traits<char>::length(scheme_prefix)));
  if (encoded.startsWith(QLatin1String("//"))) encoded = encoded.mid(2);
  return QByteArray::fromPercentEncoding(encoded.toUtf8()).toStdString();
}

bool hand_to_running_player(const std::string& text) {
  QLocalSocket socket;
  socket.connectToServer(QString::fromStdString(instance_socket_name()));
  bool delivered = false;
  if (socket.waitForConnected(connect_wait_ms)) {
    socket.write(hand_off_frame(text));
    delivered = socket.waitForBytesWritten(answer_wait_ms) || socket.bytesToWrite() == 0;
    delivered = delivered && socket.waitForReadyRead(answer_wait_ms) && socket.read(1).size() == 1;
  }
  socket.abort();
  if (!delivered) {
    debug_log("link: no player took a play request of " + std::to_string(text.size()) + " bytes");
  }
  return delivered;
}
