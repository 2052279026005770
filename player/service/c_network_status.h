#pragma once

#include <string>

// Whether the computer is on line: either of two probe hosts accepts a TCP connection.
// The probe hosts are "http://" addresses fixed at build time (MORVANE_PROBE_A and
// MORVANE_PROBE_B); an environment variable of the same name overrides each, and an
// empty built-in value stands for the service's web base (A) or tool base (B).
//
// Threads: stateless apart from the optional cancel descriptor; any thread may use its
// own instance.
class c_network_status {
 public:
  // How long one attempt waits for a connection before it counts as unreachable.
  static constexpr int attempt_timeout_ms = 1500;

  // cancel_fd, when given, is a descriptor that becomes readable when the caller wants
  // a probe in progress to give up at once (it then reads as unreachable).
  explicit c_network_status(int cancel_fd = -1) : cancel_fd_(cancel_fd) {}
  virtual ~c_network_status() = default;

  // 1 when at least one probe host is reachable, else 0. Host A is tried with flags 1,
  // and again with flags 2 when that failed; then host B the same way, whatever A gave.
  int is_online();

  static std::string probe_host_a();
  static std::string probe_host_b();

 protected:
  // One reachability attempt. The flags only tell the attempts apart: both make the
  // same connection.
  virtual bool is_destination_reachable(const std::string& address, int flags);

 private:
  bool probe(const std::string& address);

  int cancel_fd_;
};
