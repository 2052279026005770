#pragma once

#include <QLocalServer>
#include <QObject>
#include <cstdint>
#include <functional>
#include <string>

// The receiving end of the plug-in's hand-offs: a local socket named after
// instance_marker_name. One connection carries one hand-off: a 4-byte little-endian
// length and exactly that many bytes. The payload goes to the handler, and once it has
// returned the sender gets one byte back. Only processes of the same user get through
// (the socket file is the user's alone, and each peer's uid is checked); a frame over
// max_payload, a frame cut short or followed by more bytes is refused with a line in the
// log and reaches nobody.
//
// Threads: the interface thread only; the handler runs there too.
class c_hand_off_server : public QObject {
  Q_OBJECT

 public:
  static constexpr std::uint32_t max_payload = 16u * 1024u * 1024u;
  // A sender that stops in the middle of a frame is dropped after this long.
  static constexpr int frame_timeout_ms = 10000;

  using handler = std::function<void(const std::string& payload)>;

  explicit c_hand_off_server(handler on_payload, QObject* parent = nullptr);

  // Listens on socket_path, replacing a socket file left by an instance that is gone
  // (the caller holds the instance lock, so nobody else listens there).
  bool listen(const std::string& socket_path);
  void close();
  bool listening() const { return server_.isListening(); }

 private:
  void on_new_connection();

  QLocalServer server_;
  handler handler_;
};
