#include "service/c_network_status.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "service/service_hosts.h"

namespace {

std::string host_setting(const char* name, const char* built_in, std::string fallback) {
  const char* chosen = std::getenv(name);
  if (chosen && *chosen) return chosen;
  return *built_in ? built_in : fallback;
}

struct host_port {
  std::string host;
  std::string port;
};

// "http://host[:port][/...]" -> host and port (80 when none is given).
host_port split_address(const std::string& address) {
  std::string rest = address;
  const auto scheme = rest.find("://");
  if (scheme != std::string::npos) rest = rest.substr(scheme + 3);
  rest = rest.substr(0, rest.find('/'));
  const auto colon = rest.rfind(':');
  if (colon == std::string::npos) return {rest, "80"};
  return {rest.substr(0, colon), rest.substr(colon + 1)};
}

// Waits for the connection to finish or the caller to cancel; true when connected.
bool wait_connected(int fd, int cancel_fd) {
  pollfd waiting[2] = {{fd, POLLOUT, 0}, {cancel_fd, POLLIN, 0}};
  const nfds_t count = cancel_fd >= 0 ? 2 : 1;
  int ready;
  do {
    ready = ::poll(waiting, count, c_network_status::attempt_timeout_ms);
  } while (ready < 0 && errno == EINTR);
  if (ready <= 0 || (count == 2 && waiting[1].revents != 0)) return false;
  int error = 0;
  socklen_t length = sizeof error;
  return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

bool connect_to(const addrinfo& target, int cancel_fd) {
  const int fd = ::socket(target.ai_family, target.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  bool connected = ::connect(fd, target.ai_addr, target.ai_addrlen) == 0;
  if (!connected && errno == EINPROGRESS) connected = wait_connected(fd, cancel_fd);
  // The probe says nothing, so it ends with a reset rather than the closing handshake:
  // three times a second, that would leave hundreds of connections waiting out their
  // close on both ends, and cost both ends the exchange.
  const linger abort_on_close{1, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort_on_close, sizeof abort_on_close);
  ::close(fd);
  return connected;
}

}  // namespace

std::string c_network_status::probe_host_a() {
  return host_setting("MORVANE_PROBE_A", MORVANE_PROBE_A_BUILT_IN, service_web_base());
}

std::string c_network_status::probe_host_b() {
  return host_setting("MORVANE_PROBE_B", MORVANE_PROBE_B_BUILT_IN, service_tool_base());
}

int c_network_status::is_online() {
  bool reachable = false;
  for (const std::string& address : {probe_host_a(), probe_host_b()}) {
    if (is_destination_reachable(address, 1) || is_destination_reachable(address, 2)) {
      reachable = true;
    }
  }
  return reachable ? 1 : 0;
}

bool c_network_status::is_destination_reachable(const std::string& address, int) {
  return probe(address);
}

bool c_network_status::probe(const std::string& address) {
  const host_port target = split_address(address);
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(target.host.c_str(), target.port.c_str(), &hints, &found) != 0) return false;
  bool connected = false;
  for (addrinfo* each = found; each && !connected; each = each->ai_next) {
    connected = connect_to(*each, cancel_fd_);
  }
  ::freeaddrinfo(found);
  return connected;
}
