#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A receiver of hand-offs on the player's socket that follows the player's protocol:
// one connection per hand-off carrying a 4-byte little-endian length and that many
// bytes, answered with one byte once the text is recorded. It stands in for the
// player's own receiver in tests that are about the sending side.
//
// Threads: one accepting thread; what it records is guarded by a mutex.
class hand_off_receiver {
 public:
  struct delivery {
    std::string text;
    std::chrono::steady_clock::time_point at;
  };

  // Listens on socket_path (replacing a stale file there).
  explicit hand_off_receiver(std::string socket_path);
  ~hand_off_receiver();
  hand_off_receiver(const hand_off_receiver&) = delete;
  hand_off_receiver& operator=(const hand_off_receiver&) = delete;

  // Waits until at least count texts have arrived or the time is up; returns them.
  std::vector<delivery> wait_for(std::size_t count, std::chrono::milliseconds timeout);
  std::vector<delivery> received();
  std::chrono::steady_clock::time_point listening_since() const { return listening_since_; }

 private:
  void accept_loop();
  void serve(int connection);

  std::string socket_path_;
  int listener_ = -1;
  std::chrono::steady_clock::time_point listening_since_;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<delivery> deliveries_;
  bool stopping_ = false;
  std::thread thread_;
};
