#include <gtest/gtest.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "service/c_network_status.h"
#include "service/service_hosts.h"
#include "support/loopback_listener.h"

namespace {

// Makes the real attempts and writes down which ones, in order.
class recording_status : public c_network_status {
 public:
  using c_network_status::c_network_status;
  std::vector<std::pair<std::string, int>> attempts;

 protected:
  bool is_destination_reachable(const std::string& address, int flags) override {
    attempts.emplace_back(address, flags);
    return c_network_status::is_destination_reachable(address, flags);
  }
};

class network_status_test : public testing::Test {
 protected:
  void TearDown() override {
    unsetenv("MORVANE_PROBE_A");
    unsetenv("MORVANE_PROBE_B");
  }
  static void probe_at(const std::string& a, const std::string& b) {
    setenv("MORVANE_PROBE_A", a.c_str(), 1);
    setenv("MORVANE_PROBE_B", b.c_str(), 1);
  }
};

TEST_F(network_status_test, tries_each_host_with_flags_1_then_2_and_always_both_hosts) {
  loopback_listener up;
  const std::string open = up.address();
  const std::string closed = closed_loopback_address();
  using attempt = std::pair<std::string, int>;
  struct row {
    std::string a, b;
    std::vector<attempt> attempts;
    int online;
  };
  const std::vector<row> rows = {
      {open, closed, {{open, 1}, {closed, 1}, {closed, 2}}, 1},
      {closed, open, {{closed, 1}, {closed, 2}, {open, 1}}, 1},
      {open, open, {{open, 1}, {open, 1}}, 1},
      {closed, closed, {{closed, 1}, {closed, 2}, {closed, 1}, {closed, 2}}, 0},
  };
  for (const row& r : rows) {
    probe_at(r.a, r.b);
    recording_status status;
    EXPECT_EQ(status.is_online(), r.online) << r.a << " " << r.b;
    EXPECT_EQ(status.attempts, r.attempts) << r.a << " " << r.b;
  }
}

TEST_F(network_status_test, hosts_without_a_port_or_unknown_names_are_unreachable_not_errors) {
  probe_at("http://no-such-host.invalid", "http://127.0.0.1:1/path");
  c_network_status status;
  EXPECT_EQ(status.is_online(), 0);
}

TEST_F(network_status_test, the_probe_hosts_default_to_the_service_and_are_overridden) {
  setenv("MORVANE_WEB_BASE", "http://127.0.0.1:9001", 1);
  setenv("MORVANE_TOOL_BASE", "http://127.0.0.1:9002", 1);
  EXPECT_EQ(c_network_status::probe_host_a(), "http://127.0.0.1:9001");
  EXPECT_EQ(c_network_status::probe_host_b(), "http://127.0.0.1:9002");
  probe_at("http://127.0.0.1:7001", "http://127.0.0.1:7002");
  EXPECT_EQ(c_network_status::probe_host_a(), "http://127.0.0.1:7001");
  EXPECT_EQ(c_network_status::probe_host_b(), "http://127.0.0.1:7002");
  unsetenv("MORVANE_WEB_BASE");
  unsetenv("MORVANE_TOOL_BASE");
}

// A host that never answers would hold the caller for every attempt's timeout; the
// cancel descriptor ends the probe at once.
TEST_F(network_status_test, a_probe_waiting_on_a_silent_host_ends_when_cancelled) {
  loopback_listener silent(0, 0);
  silent.fill_queue();
  probe_at(silent.address(), silent.address());
  const int cancel = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  c_network_status status(cancel);
  std::thread canceller([cancel] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::uint64_t one = 1;
    (void)!::write(cancel, &one, sizeof one);
  });
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(status.is_online(), 0);
  const auto took = std::chrono::steady_clock::now() - started;
  canceller.join();
  ::close(cancel);
  // Four attempts at their full timeout would take 6 s.
  EXPECT_LT(took, std::chrono::milliseconds(c_network_status::attempt_timeout_ms));
}

}  // namespace
