#pragma once

#include <QObject>
#include <QTimer>

#include "common/c_hand_off_frame_reader.h"
#include "shell/c_hand_off_server.h"

class QLocalSocket;

// One accepted hand-off connection: feeds the frame reader as bytes arrive, hands the
// payload on once the frame is complete and answers the sender; deletes itself when the connection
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
  c_hand_off_frame_reader reader_{c_hand_off_server::max_payload};
  bool finished_ = false;
  QTimer timeout_;
};
