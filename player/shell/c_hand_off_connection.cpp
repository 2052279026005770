#include "shell/c_hand_off_connection.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QLocalSocket>
#include <QPointer>

#include "common/debug_log.h"

namespace {

constexpr int length_bytes = 4;

std::int64_t announced_length(const QByteArray& frame) {
  std::uint32_t length = 0;
  for (int i = 0; i < length_bytes; ++i) {
    length |= static_cast<std::uint32_t>(static_cast<unsigned char>(frame[i])) << (8 * i);
  }
  return length;
}

}  // namespace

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

void c_hand_off_connection::on_ready_read() {
  if (finished_) return;
  const std::int64_t limit = expected_ < 0 ? length_bytes : length_bytes + expected_;
  frame_.append(socket_->read(limit + 1 - frame_.size()));
  if (expected_ < 0 && frame_.size() >= length_bytes) {
    expected_ = announced_length(frame_);
    if (expected_ > c_hand_off_server::max_payload) {
      refuse("announced " + std::to_string(expected_) + " bytes, more than the limit");
      return;
    }
  }
  if (expected_ < 0) return;
  if (frame_.size() > length_bytes + expected_) {
    refuse("more bytes than the " + std::to_string(expected_) + " announced");
  } else if (frame_.size() == length_bytes + expected_ && socket_->bytesAvailable() == 0) {
    deliver();
  } else if (socket_->bytesAvailable() > 0) {
    on_ready_read();
  }
}

void c_hand_off_connection::deliver() {
  finished_ = true;
  timeout_.stop();
  // The handler may wait on a message box, during which the sender can go away and
  // take this object with it.
  const QPointer<c_hand_off_connection> self(this);
  handler_(frame_.sliced(length_bytes).toStdString());
  if (!self || socket_->state() != QLocalSocket::ConnectedState) return;
  const char answer = 1;
  socket_->write(&answer, 1);
  socket_->flush();
  socket_->disconnectFromServer();
}

void c_hand_off_connection::on_disconnected() {
  // A connection closed before its first byte is somebody looking whether the player
  // runs; anything else that ends early is a frame cut short.
  if (!finished_ && !frame_.isEmpty()) {
    refuse("the frame ended after " + std::to_string(frame_.size()) + " bytes");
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
