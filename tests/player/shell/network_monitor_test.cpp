#include <gtest/gtest.h>

#include <QSettings>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "common/c_config_store.h"
#include "common/config_entries.h"
#include "shell/c_network_monitor.h"
#include "support/loopback_listener.h"

namespace {

using namespace std::chrono_literals;

// The monitor's reports, as its thread delivers them.
class reports {
 public:
  c_network_monitor::report sink() {
    return [this](bool online) {
      std::lock_guard guard(mutex_);
      seen_.push_back(online);
      changed_.notify_all();
    };
  }
  std::vector<bool> wait_for(std::size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock guard(mutex_);
    changed_.wait_for(guard, timeout, [&] { return seen_.size() >= count; });
    return seen_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<bool> seen_;
};

class network_monitor_test : public testing::Test {
 protected:
  void SetUp() override { clear_settings(); }
  void TearDown() override {
    unsetenv("MORVANE_PROBE_A");
    unsetenv("MORVANE_PROBE_B");
    clear_settings();
  }
  static void clear_settings() {
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, "morvane", "morvane");
    settings.clear();
    settings.sync();
  }
  static void probe_at(const std::string& address) {
    setenv("MORVANE_PROBE_A", address.c_str(), 1);
    setenv("MORVANE_PROBE_B", address.c_str(), 1);
  }
};

TEST_F(network_monitor_test, reports_a_loss_and_a_return_once_each) {
  const std::string address = closed_loopback_address();
  probe_at(address);
  reports seen;
  c_network_monitor monitor;
  monitor.start(seen.sink());
  EXPECT_EQ(seen.wait_for(1, 3s), std::vector<bool>{false});
  std::this_thread::sleep_for(1s);
  EXPECT_EQ(seen.wait_for(1, 0s), std::vector<bool>{false}) << "an unchanged answer is quiet";

  const int port = std::stoi(address.substr(address.rfind(':') + 1));
  loopback_listener back(port);
  EXPECT_EQ(seen.wait_for(2, 3s), (std::vector<bool>{false, true}));
  monitor.stop();
  EXPECT_FALSE(monitor.running());
}

TEST_F(network_monitor_test, with_manual_reconnection_it_never_probes) {
  c_config_store::write_int(config_entries::button_state(9521), 1);
  EXPECT_TRUE(c_network_monitor::manual_reconnection());
  probe_at(closed_loopback_address());
  reports seen;
  c_network_monitor monitor;
  monitor.start(seen.sink());
  EXPECT_TRUE(seen.wait_for(1, 1500ms).empty());

  c_config_store::write_int(config_entries::button_state(9520), 1);
  EXPECT_FALSE(c_network_monitor::manual_reconnection()) << "9520 comes first";
  EXPECT_EQ(seen.wait_for(1, 3s), std::vector<bool>{false});
}

TEST_F(network_monitor_test, stops_at_once_while_a_probe_waits_on_a_silent_host) {
  loopback_listener silent(0, 0);
  silent.fill_queue();
  probe_at(silent.address());
  reports seen;
  c_network_monitor monitor;
  monitor.start(seen.sink());
  std::this_thread::sleep_for(600ms);
  const auto asked = std::chrono::steady_clock::now();
  monitor.stop();
  EXPECT_LT(std::chrono::steady_clock::now() - asked, 1000ms)
      << "a probe takes up to 4 x 1.5 s; stop does not wait it out";
  EXPECT_TRUE(seen.wait_for(1, 0s).empty()) << "a cancelled probe is not a loss";
}

}  // namespace
