#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace morvane_service {

// The addresses of the requests some pages were asked, in order, for tests to read.
// Guarded: the service answers on several threads.
class request_log {
 public:
  void add(const std::string& target) {
    std::lock_guard lock(mutex_);
    targets_.push_back(target);
  }
  std::vector<std::string> targets() const {
    std::lock_guard lock(mutex_);
    return targets_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> targets_;
};

}  // namespace morvane_service
