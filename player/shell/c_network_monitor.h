#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// Watches the network from a thread of its own: every 300 ms, unless the connection
// setting says "manual" (button 9521 checked rather than 9520), it asks the network
// probe whether the computer is on line and reports each change of the answer. It
// starts from "on line", so the first report is a loss.
//
// Threads: the report runs on the monitor thread; whoever receives it hands it over to
// its own thread. stop (and the destructor) end the thread at once, cancelling a probe
// in progress instead of waiting it out.
class c_network_monitor {
 public:
  static constexpr int period_ms = 300;
  static constexpr int automatic_id = 9520;
  static constexpr int manual_id = 9521;

  using report = std::function<void(bool online)>;

  c_network_monitor() = default;
  ~c_network_monitor();
  c_network_monitor(const c_network_monitor&) = delete;
  c_network_monitor& operator=(const c_network_monitor&) = delete;

  void start(report on_change);
  void stop();
  bool running() const { return thread_.joinable(); }

  // first_checked_id(9520, 9521) == 9521, read from the settings store.
  static bool manual_reconnection();

 private:
  void run(report on_change);
  bool pause();

  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  int cancel_fd_ = -1;
  std::thread thread_;
};
