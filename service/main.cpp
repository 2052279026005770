// morvane-service: the bundled stand-in of the music service, on loopback only.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "service_server.h"
#include "test_switches.h"

namespace {

struct options {
  std::string host = "127.0.0.1";
  int port = MORVANE_SERVICE_PORT;
  std::string data_dir = MORVANE_SERVICE_DATA_DIR;
  int latest_build = 0;
  std::string sign_in;  // NAME:PASSWORD
  int stall_seconds = 0;
  long long stall_at = -1;
  bool stall_once = false;
  long long cut_after = -1;
  bool no_size = false;
  std::string text_faults;
};

[[noreturn]] void usage(const char* problem) {
  std::fprintf(
      stderr,
      "morvane-service: %s\n"
      "usage: morvane-service [--listen 127.0.0.1:PORT] [--data DIR] [--latest-build N]\n"
      "         [--sign-in NAME:PASSWORD] [--stall SECONDS] [--stall-at BYTES] [--stall-once yes]\n"
      "         [--cut BYTES] [--no-size yes] [--text-faults LIST]\n"
      "  PORT 0 picks a free port and prints it\n"
      "  --sign-in: the start page signs every visitor in as that user, with a\n"
      "    session that outlives a restart of the service\n"
      "  --stall, --stall-at, --cut, --no-size: how every stream misbehaves\n"
      "  --stall-once: only the connection reaching the stall stalls, not a reopen\n"
      "  --text-faults: the faults of every text reply (slow:MS,cut,cut_at:N,\n"
      "    no_length,zero_byte,huge_length,pad_to:N)\n",
      problem);
  std::exit(2);
}

bool parse_listen(std::string_view text, options& chosen) {
  auto colon = text.rfind(':');
  if (colon == std::string_view::npos) return false;
  auto host = std::string(text.substr(0, colon));
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  }
  char* end = nullptr;
  auto port_text = std::string(text.substr(colon + 1));
  long port = std::strtol(port_text.c_str(), &end, 10);
  if (port_text.empty() || *end != '\0' || port < 0 || port > 65535) return false;
  chosen.host = host;
  chosen.port = static_cast<int>(port);
  return true;
}

options parse(int argc, char** argv) {
  options chosen;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (i + 1 >= argc) usage(("missing value after " + std::string(arg)).c_str());
    if (arg == "--listen") {
      if (!parse_listen(argv[++i], chosen)) usage("--listen takes HOST:PORT");
    } else if (arg == "--data") {
      chosen.data_dir = argv[++i];
    } else if (arg == "--latest-build") {
      chosen.latest_build = std::atoi(argv[++i]);
    } else if (arg == "--sign-in") {
      chosen.sign_in = argv[++i];
    } else if (arg == "--stall") {
      chosen.stall_seconds = std::atoi(argv[++i]);
    } else if (arg == "--stall-once") {
      chosen.stall_once = std::string_view(argv[++i]) == "yes";
    } else if (arg == "--stall-at") {
      chosen.stall_at = std::atoll(argv[++i]);
    } else if (arg == "--cut") {
      chosen.cut_after = std::atoll(argv[++i]);
    } else if (arg == "--no-size") {
      chosen.no_size = std::string_view(argv[++i]) == "yes";
    } else if (arg == "--text-faults") {
      chosen.text_faults = argv[++i];
    } else {
      usage(("unknown argument " + std::string(arg)).c_str());
    }
  }
  return chosen;
}

// The user signed in at the start page and the faults every reply carries.
bool apply_faults(const options& chosen, morvane_service::service_server& server) {
  auto& switches = server.switches();
  switches.stall_seconds = chosen.stall_seconds;
  if (chosen.stall_at >= 0) switches.stall_at = chosen.stall_at;
  switches.stall_once = chosen.stall_once;
  switches.cut_after = chosen.cut_after;
  switches.no_size = chosen.no_size;
  morvane_service::test_switches::set_service_wide(chosen.text_faults);
  if (chosen.sign_in.empty()) return true;
  const auto colon = chosen.sign_in.find(':');
  return colon != std::string::npos && server.sign_in_everyone_as(chosen.sign_in.substr(0, colon),
                                                                  chosen.sign_in.substr(colon + 1));
}

}  // namespace

int main(int argc, char** argv) {
  auto chosen = parse(argc, argv);

  // Block the stop signals before any server thread exists, then wait for one here.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

  morvane_service::service_server server(chosen.data_dir);
  if (chosen.latest_build > 0) server.set_latest_build(chosen.latest_build);
  if (!apply_faults(chosen, server)) usage("--sign-in takes NAME:PASSWORD of a known user");
  std::string error;
  if (!server.bind(chosen.host, chosen.port, error)) {
    std::fprintf(stderr, "morvane-service: %s\n", error.c_str());
    return 3;
  }
  server.start();
  std::printf("morvane-service: listening on %s\n", server.base_url().c_str());
  std::fflush(stdout);

  int received = 0;
  sigwait(&stop_signals, &received);
  server.stop();
  return 0;
}
