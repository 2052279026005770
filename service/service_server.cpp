#include "service_server.h"

#include <arpa/inet.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "album_pages.h"
#include "browser_pages.h"
#include "client_pages.h"
#include "download_pages.h"
#include "media_library.h"
#include "plugin_pages.h"
#include "server_list_pages.h"
#include "session_pages.h"
#include "stream_page.h"
#include "test_pages.h"
#include "track_detail_pages.h"
#include "version_page.h"

namespace morvane_service {

namespace {

// httplib's default sets SO_REUSEPORT, which would let a second service bind a port
// that is already serving; SO_REUSEADDR alone only permits a quick restart.
void reuse_address_only(socket_t sock) {
  int yes = 1;
  setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
}

}  // namespace

bool is_loopback_host(const std::string& host) {
  if (host == "localhost" || host == "::1") return true;
  in_addr address{};
  if (inet_pton(AF_INET, host.c_str(), &address) != 1) return false;
  return (ntohl(address.s_addr) >> 24) == 127;
}

service_server::service_server(std::filesystem::path data_dir) {
  state_.data_dir = std::move(data_dir);
  server_.set_socket_options(reuse_address_only);
  // Replies go out in several writes (head, then body pieces); without this, Nagle's
  // algorithm holds the last one back for the client's delayed acknowledgement.
  server_.set_tcp_nodelay(true);
  // A paused player stops reading its track; the reply must wait for it rather than
  // hang up after httplib's default five seconds.
  server_.set_write_timeout(std::chrono::minutes(30));
  // Stopping waits for idle kept-alive connections, which a browser holds open until
  // they time out: keep them short (the browser simply connects again).
  server_.set_keep_alive_timeout(1);
  register_routes();
}

service_server::~service_server() {
  stop();
}

void service_server::register_routes() {
  register_album_pages(server_, state_);
  register_browser_pages(server_, state_);
  register_client_pages(server_, state_);
  register_download_pages(server_, state_);
  register_media_library(server_, state_);
  register_plugin_pages(server_, state_);
  register_server_list_pages(server_, state_);
  register_session_pages(server_, state_);
  register_stream_page(server_, state_);
  register_test_pages(server_);
  register_track_detail_pages(server_, state_);
  register_version_page(server_, state_);
}

bool service_server::bind(const std::string& host, int port, std::string& error) {
  if (!is_loopback_host(host)) {
    error = "refusing to listen on " + host + ": the service serves loopback addresses only";
    return false;
  }
  if (!state_.tracks.load(state_.data_dir / "catalogue.tsv", error)) return false;
  errno = 0;
  int bound =
      port == 0 ? server_.bind_to_any_port(host) : (server_.bind_to_port(host, port) ? port : -1);
  if (bound <= 0) {
    error = "cannot listen on " + host + ":" + std::to_string(port) + ": " +
            (errno ? std::strerror(errno) : "address not available");
    return false;
  }
  host_ = host;
  port_ = bound;
  return true;
}

bool service_server::sign_in_everyone_as(const std::string& name, const std::string& password) {
  const auto* user = state_.users.authenticate(name, password);
  if (!user) return false;
  state_.standing_token = state_.sessions.create_standing(*user);
  return true;
}

std::string service_server::base_url() const {
  auto host = host_.find(':') == std::string::npos ? host_ : "[" + host_ + "]";
  return "http://" + host + ":" + std::to_string(port_);
}

void service_server::run() {
  server_.listen_after_bind();
  finished_ = true;
}

void service_server::start() {
  thread_ = std::thread([this] { run(); });
  // stop() is only heard once the server runs, so wait for that before returning.
  while (!server_.is_running() && !finished_) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void service_server::stop() {
  server_.stop();
  if (thread_.joinable()) thread_.join();
}

}  // namespace morvane_service
