// morvane-play URL: plays one track of the service the way the player does (play ->
// message 1226 -> request 1001 -> message 1227 -> reader), for benchmarks and tries.
// It signs in first, since the service streams only to a session, and sends the
// session's user id and uuid as the player does.
//
// Threads: the engine's owner calls come from the reader's thread; they store into
// atomics and a mutex-guarded text and queue the ending to the main thread's event
// loop, which otherwise only wakes for the time display and the start limit.
#include <QCoreApplication>
#include <QTimer>
#include <QUrl>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>

#include "playback/c_decoder_library.h"
#include "playback/c_media_play_by_memory_stream.h"
#include "playback/c_playback_window_relay.h"
#include "playback/i_media_player_owner.h"
#include "service/c_cookie_store.h"
#include "service/c_http_client.h"
#include "service/c_url_encoder.h"
#include "service/http_post_error.h"
#include "service/http_worker.h"
#include "service/service_addresses.h"
#include "service/service_hosts.h"

namespace {

constexpr int display_ms = 1000;
constexpr int start_timeout_ms = 30000;

class console_owner : public i_media_player_owner {
 public:
  void clear_loading() override { loading = false; }
  void show_error_box(const std::string& text) override {
    {
      std::lock_guard lock(mutex_);
      error_ = text;
    }
    track_over();
  }
  void track_over() override {
    QMetaObject::invokeMethod(QCoreApplication::instance(), over, Qt::QueuedConnection);
  }
  std::string error() {
    std::lock_guard lock(mutex_);
    return error_;
  }
  std::atomic<bool> loading{true};
  std::function<void()> over;

 private:
  std::mutex mutex_;
  std::string error_;
};

int usage() {
  std::fprintf(stderr,
               "usage: morvane-play [--user NAME --password WORD] [--quiet] URL\n"
               "  Plays the service track at URL through the default sound device and exits\n"
               "  when it has ended: 0 when it played, 1 when it could not be played.\n"
               "  The service is the URL's origin unless MORVANE_TOOL_BASE names another.\n"
               "  Signs in as demo/demo unless told otherwise.\n");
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

// The user id as the service's start page shows it to the player's browser.
std::string signed_in_user_id() {
  const auto page = c_http_client().http_get_text(service_tool_base() + "/web_client/default.aspx");
  const std::string marker = "<p id=\"user_id\">";
  const auto at = page.find(marker);
  if (at == std::string::npos) return "";
  const auto begin = at + marker.size();
  return page.substr(begin, page.find('<', begin) - begin);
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
  // The decoder loads while the service is asked for the session.
  c_decoder_library::instance().preload();

  if (!sign_in(user, password)) {
    std::fprintf(stderr, "morvane-play: signing in as %s failed\n", user.c_str());
    return 1;
  }
  start_http_worker();
  // The uuid is kept exactly as the service sent it, trailing white space and all.
  c_playback_window_relay relay(signed_in_user_id(),
                                c_http_client().http_get_text(user_uuid_address()));
  console_owner owner;
  c_media_play_by_memory_stream engine(relay);
  relay.set_engine(&engine);
  engine.init(&owner);

  auto finish = [&](int code, const char* message) {
    if (message) std::fprintf(stderr, "%smorvane-play: %s\n", quiet ? "" : "\n", message);
    engine.stop();
    if (!quiet && !message) std::fprintf(stderr, "\n");
    app.exit(code);
  };
  owner.over = [&] {
    if (auto error = owner.error(); !error.empty()) {
      finish(1, error.c_str());
    } else if (engine.unplayable()) {
      finish(1, "not a playable track");
    } else if (engine.ended_text() == "1") {
      finish(0, nullptr);
    }
  };
  QTimer::singleShot(start_timeout_ms, &app, [&] {
    if (owner.loading) finish(3, "the track did not start");
  });
  QTimer display;
  QObject::connect(&display, &QTimer::timeout, [&] {
    std::string text;
    std::uint64_t position = 0, duration = 0;
    engine.get_time_info(text, position, duration);
    std::fprintf(stderr, "\r%s", text.c_str());
  });
  if (!quiet) display.start(display_ms);
  engine.play(url);
  return app.exec();
}
