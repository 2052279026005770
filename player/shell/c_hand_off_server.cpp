#include "shell/c_hand_off_server.h"

#include <QLocalSocket>

#include "common/debug_log.h"
#include "shell/c_hand_off_connection.h"

c_hand_off_server::c_hand_off_server(handler on_payload, QObject* parent)
    : QObject(parent), handler_(std::move(on_payload)) {
  // Only the user's own processes may open the socket file.
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  connect(&server_, &QLocalServer::newConnection, this, &c_hand_off_server::on_new_connection);
}

bool c_hand_off_server::listen(const std::string& socket_path) {
  const QString name = QString::fromStdString(socket_path);
  QLocalServer::removeServer(name);
  if (server_.listen(name)) return true;
  debug_log("hand-off: cannot listen on " + socket_path + ": " +
            server_.errorString().toStdString());
  return false;
}

void c_hand_off_server::close() {
  server_.close();
}

void c_hand_off_server::on_new_connection() {
  while (QLocalSocket* socket = server_.nextPendingConnection()) {
    new c_hand_off_connection(socket, handler_);
  }
}
