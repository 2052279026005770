#include "shell/c_hand_off_connection.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QLocalSocket>
#include <QPointer>
#include <string_view>

#include "common/debug_log.h"

c_hand_off_connection::c_hand_off_connection(QLocalSocket* socket,
                                             c_hand_off_server::handler on_payload)
    : QObject(socket), socket_(socket), handler_(std::move(on_payload)) {
  connect(socket_, &QLocalSocket::readyRead, this, &c_hand_off_connection::on_ready_read);
  connect(socket_, &QLocalSocket::disconnected, this, &c_hand_off_connection::on_disconnected);
  timeout_.setSingleShot(true);
  connect(&timeout_, &QTimer::timeout, this, &c_hand_off_connection::on_timeout);
  if (!peer_is_same_user()) {
    refuse("a process of another user");
    return;
  }
  timeout_.start(c_hand_off_server::frame_timeout_ms);
  if (socket_->bytesAvailable() > 0) on_ready_read();
}

bool c_hand_off_connection::peer_is_same_user() const {
  ucred peer{};
  socklen_t size = sizeof peer;
  const int fd = static_cast<int>(socket_->socketDescriptor());
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
}

// A complete frame is delivered once nothing more is waiting; a byte beyond it makes
// the reader refuse the frame.
void c_hand_off_connection::on_ready_read() {
  while (!finished_) {
    const QByteArray bytes = socket_->read(static_cast<qint64>(reader_.room()));
    if (bytes.isEmpty()) return;
    const auto state = reader_.take(std::string_view(bytes.constData(), bytes.size()));
    if (state == c_hand_off_frame_reader::state::refused) {
      refuse(reader_.refusal());
    } else if (state == c_hand_off_frame_reader::state::complete &&
               socket_->bytesAvailable() == 0) {
      deliver();  // may end with this object deleted
      return;
    }
  }
}

void c_hand_off_connection::deliver() {
  finished_ = true;
  timeout_.stop();
  // The handler may wait on a message box, during which the sender can go away and
  // take this object with it.
  const QPointer<c_hand_off_connection> self(this);
  handler_(reader_.payload());
  if (!self || socket_->state() != QLocalSocket::ConnectedState) return;
  const char answer = 1;
  socket_->write(&answer, 1);
  socket_->flush();
  socket_->disconnectFromServer();
}

void c_hand_off_connection::on_disconnected() {
  // A connection closed before its first byte is somebody looking whether the player
  // runs; anything else that ends early is a frame cut short.
  if (!finished_ && reader_.taken() > 0) {
    refuse("the frame ended after " + std::to_string(reader_.taken()) + " bytes");
  }
  finished_ = true;
  socket_->deleteLater();
}

void c_hand_off_connection::on_timeout() {
  refuse("no complete frame within " + std::to_string(c_hand_off_server::frame_timeout_ms) + " ms");
}

void c_hand_off_connection::refuse(const std::string& reason) {
  if (finished_) return;
  finished_ = true;
  timeout_.stop();
  debug_log("hand-off refused: " + reason);
  socket_->abort();
  socket_->deleteLater();
}
