// morvane-play URL: plays one track of the service the way the player does (play ->
// message 1226 -> request 1001 -> message 1227 -> reader), for benchmarks and tries.
// It signs in first, since the service streams only to a session.
//
// Threads: the engine's owner calls come from the reader's thread and only store into
// atomics and a mutex-guarded text; the main thread polls them from its event loop.
#include <QCoreApplication>
#include <QTimer>
#include <QUrl>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "playback/c_media_play_by_memory_stream.h"
#include "playback/c_playback_window_relay.h"
#include "playback/i_media_player_owner.h"
#include "service/c_cookie_store.h"
#include "service/c_http_client.h"
#include "service/c_url_encoder.h"
#include "service/http_post_error.h"
#include "service/http_worker.h"
#include "service/service_hosts.h"

namespace {

constexpr int poll_ms = 100;
constexpr int start_timeout_ms = 30000;

class console_owner : public i_media_player_owner {
 public:
  void clear_loading() override { loading = false; }
  void show_error_box(const std::string& text) override {
    std::lock_guard lock(mutex_);
    error_ = text;
  }
  std::string error() {
    std::lock_guard lock(mutex_);
    return error_;
  }
  std::atomic<bool> loading{true};

 private:
  std::mutex mutex_;
  std::string error_;
};

int usage() {
  std::fprintf(stderr,
               "usage: morvane-play [--user NAME --password WORD] [--quiet] URL\n"
               "  Plays the service track at URL through the default sound device and exits\n"
               "  when it has ended. The service is the URL's origin unless MORVANE_TOOL_BASE\n"
               "  names another. Signs in as demo/demo unless told otherwise.\n");
  return 2;
}

// Points the player's service hosts at the URL's origin unless the environment chose.
void use_origin_of(const std::string& url) {
  QUrl parsed(QString::fromStdString(url));
  auto origin = parsed.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
                    .toString(QUrl::StripTrailingSlash)
                    .toStdString();
  setenv("MORVANE_TOOL_BASE", origin.c_str(), 0);
  setenv("MORVANE_WEB_BASE", origin.c_str(), 0);
}

// Signs in on the service's login page, as a user would in the player's browser; the
// session cookie then goes with every request.
bool sign_in(const std::string& user, const std::string& password) {
  c_url_encoder encoder;
  try {
    c_http_client().http_post_form(
        service_web_base() + "/web_client/login.aspx",
        "v_user_name=" + encoder.url_encode(user) + "&v_password=" + encoder.url_encode(password));
  } catch (const http_post_error& error) {
    std::fprintf(stderr, "morvane-play: %s\n", error.what());
    return false;
  }
  return !c_cookie_store::instance().cookie_lines().empty();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  std::string user = "demo", password = "demo", url;
  bool quiet = false;
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    if (argument == "--user" && i + 1 < argc) {
      user = argv[++i];
    } else if (argument == "--password" && i + 1 < argc) {
      password = argv[++i];
    } else if (argument == "--quiet") {
      quiet = true;
    } else if (url.empty() && argument.rfind("--", 0) != 0) {
      url = argument;
    } else {
      return usage();
    }
  }
  if (url.empty()) return usage();
  use_origin_of(url);

  if (!sign_in(user, password)) {
    std::fprintf(stderr, "morvane-play: signing in as %s failed\n", user.c_str());
    return 1;
  }
  start_http_worker();

  console_owner owner;
  c_playback_window_relay relay("0", "");
  c_media_play_by_memory_stream engine(relay);
  relay.set_engine(&engine);
  engine.init(&owner);
  engine.play(url);

  int exit_code = 0;
  int waited_ms = 0;
  int printed_second = -1;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    waited_ms += poll_ms;
    if (auto error = owner.error(); !error.empty()) {
      std::fprintf(stderr, "morvane-play: %s\n", error.c_str());
      exit_code = 1;
    } else if (engine.ended_text() == "1") {
      exit_code = 0;
    } else if (owner.loading && waited_ms >= start_timeout_ms) {
      std::fprintf(stderr, "morvane-play: the track did not start\n");
      exit_code = 3;
    } else {
      if (!quiet && waited_ms / 1000 != printed_second) {
        printed_second = waited_ms / 1000;
        std::string text;
        std::uint64_t position = 0, duration = 0;
        engine.get_time_info(text, position, duration);
        std::fprintf(stderr, "\r%s", text.c_str());
      }
      return;
    }
    engine.stop();
    if (!quiet) std::fprintf(stderr, "\n");
    app.exit(exit_code);
  });
  poll.start(poll_ms);
  return app.exec();
}
