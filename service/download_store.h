#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace morvane_service {

// What the service meters per user for music downloads.
struct download_account {
  int allowance_left = 3;
  // All downloads of the day, free or paid for with points.
  int downloads_left = 10;
  int points = 10;
  bool points_service = false;
  // The track the player asked about last (its price is asked without naming it).
  std::string last_track;
};

// Download accounts by user id. Request handlers run on the server's worker threads, so
// every access goes through the mutex.
class download_store {
 public:
  // Runs change on the user's account (made on first use) and gives back its result.
  template <typename Change>
  auto with_account(const std::string& user, Change change) {
    std::lock_guard lock(mutex_);
    return change(accounts_[user]);
  }

  // Tests: every address asked of the download pages, in arrival order.
  void note_request(const std::string& target) {
    std::lock_guard lock(mutex_);
    requests_.push_back(target);
  }
  std::vector<std::string> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  mutable std::mutex mutex_;
  std::map<std::string, download_account> accounts_;
  std::vector<std::string> requests_;
};

}  // namespace morvane_service
