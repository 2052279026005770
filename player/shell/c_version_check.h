#pragma once

#include <QPointer>
#include <memory>
#include <string>
#include <thread>

#include "service/c_request_stop.h"

class c_auto_update_tip;

// The one version check of a start: asks the service for its newest build on a thread
// of its own and, when that build is newer than this one, offers the upgrade on the
// interface thread (OK upgrades now, Cancel leaves the notice in the panel). Nothing is
// retried. At exit the request in progress is abandoned, not waited for.
class c_version_check {
 public:
  static constexpr int check_at_start_id = 9530;
  static constexpr int never_check_id = 9531;

  explicit c_version_check(c_auto_update_tip& tip);
  ~c_version_check();
  c_version_check(const c_version_check&) = delete;
  c_version_check& operator=(const c_version_check&) = delete;

  // Starts the check unless the user's update setting turns it off (interface thread).
  // Returns whether a request was started.
  bool start();

  // The address asked.
  static std::string version_address();

 private:
  void run();

  // Guarded, as the interface thread may destroy the notice while the check runs.
  QPointer<QObject> tip_;
  c_request_stop stop_;
  std::thread thread_;
};
