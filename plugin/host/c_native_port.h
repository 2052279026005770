#pragma once

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>
#include <cstdint>

// The browser's end of a native messaging connection: messages arrive on standard
// input and answers leave on standard output, each as a 4-byte length in the machine's
// byte order followed by that many bytes of UTF-8 JSON.
//
// Threads: the interface thread only. Input is read as it arrives, when the event
// loop reports it readable, so a large message never blocks other work; the signals
// are meant for queued connections, so a handler that runs a nested event loop (a
// message box) is never re-entered from here.
class c_native_port : public QObject {
  Q_OBJECT

 public:
  // Longer messages are skipped whole (so the stream stays in step) and reported.
  static constexpr std::uint32_t longest_message = 64u << 20;

  c_native_port(int input_fd, int output_fd);
  void start();
  // False when the browser no longer reads.
  bool send(const QByteArray& json);

 signals:
  void message_received(const QByteArray& json);
  void oversized_message(std::uint32_t length);
  void closed();

 private:
  void on_readable();
  void take(const char* data, std::size_t size);
  // Adds to the message being read (its length first, then its bytes); returns how
  // many bytes it used.
  std::size_t fill(const char* data, std::size_t size);

  int input_fd_;
  int output_fd_;
  QSocketNotifier notifier_;
  QByteArray header_;
  QByteArray body_;
  std::uint32_t length_ = 0;
  std::uint32_t skip_left_ = 0;
};
