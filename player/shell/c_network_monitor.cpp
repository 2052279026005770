#include "shell/c_network_monitor.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>

#include "service/c_network_status.h"
#include "skin/c_button_registry.h"

c_network_monitor::~c_network_monitor() {
  stop();
}

bool c_network_monitor::manual_reconnection() {
  return c_button_registry::first_checked_id(automatic_id, manual_id) == manual_id;
}

void c_network_monitor::start(report on_change) {
  if (running()) return;
  stopping_ = false;
  cancel_fd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  thread_ = std::thread([this, on_change = std::move(on_change)] { run(on_change); });
}

void c_network_monitor::stop() {
  if (!running()) return;
  {
    std::lock_guard guard(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  const std::uint64_t one = 1;
  (void)!::write(cancel_fd_, &one, sizeof one);
  thread_.join();
  ::close(cancel_fd_);
  cancel_fd_ = -1;
}

bool c_network_monitor::pause() {
  std::unique_lock guard(mutex_);
  return !wake_.wait_for(guard, std::chrono::milliseconds(period_ms), [this] { return stopping_; });
}

void c_network_monitor::run(report on_change) {
  c_network_status probe(cancel_fd_);
  bool online = true;
  while (pause()) {
    if (manual_reconnection()) continue;
    const bool now_online = probe.is_online() == 1;
    {
      // A probe cancelled by stop reads as off line; that answer is not reported.
      std::lock_guard guard(mutex_);
      if (stopping_) return;
    }
    if (now_online == online) continue;
    online = now_online;
    on_change(online);
  }
}
