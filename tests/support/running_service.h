#pragma once

#include <string>

#include "service_server.h"

// The bundled service, in this process, on an ephemeral loopback port, serving the
// build's catalogue. Stopped when it goes out of scope.
class running_service {
 public:
  running_service();
  std::string base_url() const { return server_.base_url(); }
  int port() const { return server_.port(); }
  morvane_service::stream_switches& switches() { return server_.switches(); }
  morvane_service::service_server& server() { return server_; }
  // Makes the player's service hosts name this service.
  void point_player_here() const;

 private:
  morvane_service::service_server server_;
};
