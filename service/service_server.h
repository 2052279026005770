#pragma once

#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include "service_state.h"

namespace morvane_service {

// The bundled service: binds a loopback address, then serves on its own threads
// (start) or on the caller's thread (run) until stop.
class service_server {
 public:
  explicit service_server(std::filesystem::path data_dir);
  ~service_server();
  service_server(const service_server&) = delete;
  service_server& operator=(const service_server&) = delete;

  // Loads the catalogue and binds host:port; port 0 picks a free port. Refuses
  // addresses other than loopback and ports already in use.
  bool bind(const std::string& host, int port, std::string& error);
  int port() const { return port_; }
  std::string base_url() const;
  // How the media library misbehaves on purpose (throttle, stall, cut).
  stream_switches& switches() { return state_.switches; }
  // The newest build of the player the version check reports.
  void set_latest_build(int build) { state_.latest_build = build; }
  // Before start: the start page signs every visitor without a session in as this user,
  // with a session that outlives a restart of the service. False for a wrong password.
  bool sign_in_everyone_as(const std::string& name, const std::string& password);
  int version_requests() const { return state_.version_requests.load(); }
  std::vector<std::string> album_requests() const { return state_.album_requests.targets(); }
  std::vector<std::string> stream_ranges() const { return state_.stream_ranges.targets(); }

  void run();
  void start();
  void stop();

 private:
  void register_routes();

  service_state state_;
  httplib::Server server_;
  std::string host_;
  int port_ = 0;
  std::atomic<bool> finished_{false};
  std::thread thread_;
};

bool is_loopback_host(const std::string& host);

}  // namespace morvane_service
