#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <cstdint>

#include "shell/c_hand_off_server.h"

class QLocalSocket;

// One accepted hand-off connection: gathers the frame as it arrives, hands the payload
// on once it is complete and answers the sender; deletes itself when the connection
// ends.
class c_hand_off_connection : public QObject {
  Q_OBJECT

 public:
  c_hand_off_connection(QLocalSocket* socket, c_hand_off_server::handler on_payload);

 private:
  void on_ready_read();
  void on_disconnected();
  void on_timeout();
  void refuse(const std::string& reason);
  void deliver();
  bool peer_is_same_user() const;

  QLocalSocket* socket_;
  c_hand_off_server::handler handler_;
  QByteArray frame_;
  std::int64_t expected_ = -1;
  bool finished_ = false;
  QTimer timeout_;
};
