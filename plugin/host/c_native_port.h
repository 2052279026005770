#pragma once

#include <QByteArray>
#include <QObject>
#include <thread>

// The browser's end of a native messaging connection: messages arrive on standard
// input and answers leave on standard output, each as a 4-byte length in the machine's
// byte order followed by that many bytes of UTF-8 JSON.
//
// Threads: a reader thread blocks on standard input and hands every message (and the
// end of input) to the interface thread through the interface thread relay; answers
// are written on the interface thread only.
class c_native_port : public QObject {
  Q_OBJECT

 public:
  // Longer messages are skipped whole (so the stream stays in step) and reported.
  static constexpr std::uint32_t longest_message = 64u << 20;

  c_native_port(int input_fd, int output_fd);
  ~c_native_port() override;
  void start();
  // False when the browser no longer reads.
  bool send(const QByteArray& json);

 signals:
  void message_received(const QByteArray& json);
  void oversized_message(std::uint32_t length);
  void closed();

 private:
  void read_messages();

  int input_fd_;
  int output_fd_;
  std::thread reader_;
};
