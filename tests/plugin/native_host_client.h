#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

// The native messaging host program run as a browser runs it: messages written to its
// standard input, answers read from its standard output, each framed by a 4-byte
// length in the machine's byte order.
class native_host_client {
 public:
  explicit native_host_client(const std::filesystem::path& program);
  ~native_host_client();
  native_host_client(const native_host_client&) = delete;
  native_host_client& operator=(const native_host_client&) = delete;

  // Sends raw bytes as one message (so tests can send what is not JSON).
  void send_raw(const std::string& bytes);
  void send(const nlohmann::json& message) { send_raw(message.dump()); }
  // The next answer, or nothing when none comes in time or the host has ended.
  std::optional<nlohmann::json> receive(
      std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Closes the host's input, as a browser does when the extension lets go.
  void close_input();
  // The host's exit status, or -1 when it still runs after the timeout.
  int wait(std::chrono::milliseconds timeout);

 private:
  bool read_exactly(char* buffer, std::size_t size, std::chrono::steady_clock::time_point deadline);

  pid_t pid_ = -1;
  int exit_status_ = -1;
  int to_host_ = -1;
  int from_host_ = -1;
};
