// damaged_tracks: makes damaged tracks from the bundled service's tracks and plays them
// one after another through the playback engine, with the bundled service over loopback
// and the sound server of PULSE_SERVER, then prints how each one went. Exits 0 when
// every track ended or was skipped and the engine took up every next one.
//   damaged_tracks [--count N] [--seed S] [--limit SECONDS] [--work DIR]
//
// The damage, from a seeded generator so every run makes the same files: a track cut at
// a random point, a track with bytes flipped at random, and the header of one codec
// followed by the body of another. Each is made from the first 16 KiB of a bundled
// track (about a second of sound), so that hundreds play in minutes.
//
// Threads: the engine's owner calls come from the reader's thread; they store into
// atomics and a guarded list and queue nothing; the main thread polls them from its
// event loop. A watchdog thread ends the program when the main thread stops moving on
// (a stop that never returns, say), since the limit per track is checked on the main
// thread itself.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "playback/c_media_play_by_memory_stream.h"
#include "playback/c_playback_window_relay.h"
#include "playback/i_media_player_owner.h"
#include "service/c_cookie_store.h"
#include "service/c_http_client.h"
#include "service/http_worker.h"
#include "service_server.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t head_bytes = 16 * 1024;
constexpr const char* demo_user_id = "10001";

struct options {
  int count = 500;
  unsigned seed = 20;
  int limit_seconds = 10;
  fs::path work = fs::temp_directory_path() / "morvane_damaged_tracks";
};

struct source_track {
  std::string codec;  // "mp3" or "wma"
  std::string bytes;
};

struct damaged_track {
  std::string name;
  std::string bytes;
};

class counting_owner : public i_media_player_owner {
 public:
  void clear_loading() override { started = true; }
  void show_error_box(const std::string& text) override {
    std::lock_guard lock(mutex_);
    boxes_.push_back(text);
  }
  void track_over() override { over = true; }
  std::vector<std::string> boxes() {
    std::lock_guard lock(mutex_);
    return boxes_;
  }
  void reset() {
    started = false;
    over = false;
  }
  std::atomic<bool> started{false};
  std::atomic<bool> over{false};

 private:
  std::mutex mutex_;
  std::vector<std::string> boxes_;
};

enum class outcome { ended, skipped, still_playing, stuck, error_box };

struct tally {
  int ended = 0;
  int skipped = 0;
  int still_playing = 0;
  int stuck = 0;
  int error_boxes = 0;
  int taken_up = 0;
};

[[noreturn]] void usage() {
  std::fprintf(stderr,
               "usage: damaged_tracks [--count N] [--seed S] [--limit SECONDS] [--work DIR]\n");
  std::exit(2);
}

options parse(int argc, char** argv) {
  options chosen;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (i + 1 >= argc) usage();
    const std::string value = argv[++i];
    if (argument == "--count") {
      chosen.count = std::atoi(value.c_str());
    } else if (argument == "--seed") {
      chosen.seed = static_cast<unsigned>(std::strtoul(value.c_str(), nullptr, 10));
    } else if (argument == "--limit") {
      chosen.limit_seconds = std::atoi(value.c_str());
    } else if (argument == "--work") {
      chosen.work = value;
    } else {
      usage();
    }
  }
  if (chosen.count <= 0 || chosen.limit_seconds <= 0) usage();
  return chosen;
}

std::string file_bytes(const fs::path& path, std::size_t most) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes(most, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(most));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

// The head of every plain tone track of the bundled catalogue.
std::vector<source_track> bundled_sources() {
  const fs::path data = MORVANE_SERVICE_DATA_DIR;
  std::ifstream catalogue(data / "catalogue.tsv");
  std::vector<source_track> sources;
  std::string line;
  while (std::getline(catalogue, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
    if (fields.size() != 6) continue;  // the odd files have a seventh field
    const std::string codec = fs::path(fields[0]).extension().string().substr(1);
    auto bytes = file_bytes(data / "media.lib" / fields[0], head_bytes);
    if (bytes.size() > 1024) sources.push_back({codec, std::move(bytes)});
  }
  return sources;
}

class damage_maker {
 public:
  damage_maker(std::vector<source_track> sources, unsigned seed)
      : sources_(std::move(sources)), random_(seed) {}

  damaged_track make(int number) {
    const auto& source = pick();
    char name[64];
    switch (number % 3) {
      case 0: {
        std::snprintf(name, sizeof name, "%03d_cut.%s", number, source.codec.c_str());
        return {name, source.bytes.substr(0, below(source.bytes.size()))};
      }
      case 1: {
        std::snprintf(name, sizeof name, "%03d_flipped.%s", number, source.codec.c_str());
        return {name, flipped(source.bytes)};
      }
      default: {
        const auto& body = pick_other_codec(source.codec);
        std::snprintf(name, sizeof name, "%03d_%s_head_%s_body.%s", number, source.codec.c_str(),
                      body.codec.c_str(), source.codec.c_str());
        const std::size_t header = 100 + below(6000);
        const std::size_t from = below(body.bytes.size() / 2);
        return {name, source.bytes.substr(0, header) + body.bytes.substr(from)};
      }
    }
  }

 private:
  std::size_t below(std::size_t end) {
    return end == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, end - 1)(random_);
  }
  const source_track& pick() { return sources_[below(sources_.size())]; }
  const source_track& pick_other_codec(const std::string& codec) {
    for (;;) {
      const auto& other = pick();
      if (other.codec != codec) return other;
    }
  }
  // One to forty bytes, header included, changed to something else.
  std::string flipped(std::string bytes) {
    const std::size_t flips = 1 + below(40);
    for (std::size_t i = 0; i < flips; ++i) {
      bytes[below(bytes.size())] ^= static_cast<char>(1 + below(255));
    }
    return bytes;
  }

  std::vector<source_track> sources_;
  std::mt19937 random_;
};

// A data folder for the bundled service holding only the damaged tracks.
std::vector<std::string> write_library(const fs::path& work, damage_maker& maker, int count) {
  fs::remove_all(work);
  fs::create_directories(work / "media.lib" / "damaged");
  std::ofstream catalogue(work / "catalogue.tsv");
  std::vector<std::string> paths;
  for (int number = 0; number < count; ++number) {
    const auto track = maker.make(number);
    const std::string path = "damaged/" + track.name;
    std::ofstream(work / "media.lib" / path, std::ios::binary) << track.bytes;
    catalogue << path << "\t1\t440\tDamaged " << number << "\t损坏 " << number
              << "\tDamaged Tracks 损坏曲目\n";
    paths.push_back(path);
  }
  return paths;
}

bool pump_until(const std::function<bool()>& done, int timeout_ms) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > timeout_ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return true;
}

std::uint64_t position_of(c_media_play_by_memory_stream& engine) {
  std::string text;
  std::uint64_t position = 0, duration = 0;
  engine.get_time_info(text, position, duration);
  return position;
}

// Plays one track until it ends, is skipped or reaches the limit; a track still
// playing then (its sound going on) is stopped, one that has not moved is stuck.
outcome play_one(c_media_play_by_memory_stream& engine, counting_owner& owner,
                 const std::string& address, int limit_ms) {
  engine.play(address);
  // After play, which has joined the last track's reader: nothing of that track can
  // reach the owner any more, and nothing of this one has yet.
  owner.reset();
  const auto boxes = owner.boxes().size();
  const bool over = pump_until([&] { return owner.over.load(); }, limit_ms);
  if (owner.boxes().size() != boxes) return outcome::error_box;
  if (over) return engine.unplayable() ? outcome::skipped : outcome::ended;
  const auto before = position_of(engine);
  pump_until([] { return false; }, 500);
  return owner.started && position_of(engine) > before ? outcome::still_playing : outcome::stuck;
}

void add_to(tally& totals, outcome result) {
  switch (result) {
    case outcome::ended:
      ++totals.ended;
      break;
    case outcome::skipped:
      ++totals.skipped;
      break;
    case outcome::still_playing:
      ++totals.still_playing;
      break;
    case outcome::stuck:
      ++totals.stuck;
      break;
    case outcome::error_box:
      ++totals.error_boxes;
      break;
  }
}

const char* outcome_name(outcome result) {
  switch (result) {
    case outcome::ended:
      return "ended";
    case outcome::skipped:
      return "skipped as unplayable";
    case outcome::still_playing:
      return "still playing at the limit, stopped";
    case outcome::stuck:
      return "STUCK";
    case outcome::error_box:
      return "ERROR BOX";
  }
  return "?";
}

// Ends the program (exit status 3) when the track being played has not been done with
// within the limit and ten seconds more.
class watchdog {
 public:
  explicit watchdog(int limit_seconds) : thread_([this, limit_seconds] { watch(limit_seconds); }) {}
  ~watchdog() {
    done_ = true;
    thread_.join();
  }
  void track_started(int number) {
    number_ = number;
    since_ = std::chrono::steady_clock::now().time_since_epoch().count();
  }

 private:
  void watch(int limit_seconds) {
    const auto most = std::chrono::seconds(limit_seconds + 10);
    while (!done_) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      const std::chrono::steady_clock::duration since(since_.load());
      if (std::chrono::steady_clock::now().time_since_epoch() - since > most) {
        std::printf("damaged tracks: HUNG on track %d\n", number_.load());
        std::fflush(stdout);
        std::_Exit(3);
      }
    }
  }

  std::atomic<bool> done_{false};
  std::atomic<int> number_{0};
  std::atomic<std::chrono::steady_clock::rep> since_{
      std::chrono::steady_clock::now().time_since_epoch().count()};
  std::thread thread_;
};

bool sign_in(const std::string& base, std::string& uuid) {
  c_http_client().http_post_form(base + "/web_client/login.aspx",
                                 "v_user_name=demo&v_password=demo");
  uuid = c_http_client().http_get_text(base + "//web_software/get_user_uuid.aspx");
  return !c_cookie_store::instance().cookie_lines().empty() && !uuid.empty();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const options chosen = parse(argc, argv);
  if (!std::getenv("PULSE_SERVER")) {
    std::fprintf(stderr, "damaged_tracks: PULSE_SERVER names no sound server\n");
    return 2;
  }
  damage_maker maker(bundled_sources(), chosen.seed);
  const auto paths = write_library(chosen.work, maker, chosen.count);

  morvane_service::service_server service(chosen.work);
  std::string error;
  if (!service.bind("127.0.0.1", 0, error)) {
    std::fprintf(stderr, "damaged_tracks: the bundled service did not start: %s\n", error.c_str());
    return 2;
  }
  service.start();
  const std::string base = service.base_url();
  setenv("MORVANE_TOOL_BASE", base.c_str(), 1);
  setenv("MORVANE_WEB_BASE", base.c_str(), 1);
  start_http_worker();
  std::string uuid;
  if (!sign_in(base, uuid)) {
    std::fprintf(stderr, "damaged_tracks: signing in failed\n");
    return 2;
  }

  c_playback_window_relay relay(demo_user_id, uuid);
  counting_owner owner;
  c_media_play_by_memory_stream engine(relay);
  relay.set_engine(&engine);
  engine.init(&owner);

  tally totals;
  const bool verbose = std::getenv("DAMAGED_TRACKS_VERBOSE") != nullptr;
  watchdog guard(chosen.limit_seconds);
  for (std::size_t number = 0; number < paths.size(); ++number) {
    const auto& path = paths[number];
    guard.track_started(static_cast<int>(number));
    const auto result =
        play_one(engine, owner, base + "/media.lib/" + path, chosen.limit_seconds * 1000);
    add_to(totals, result);
    if (owner.started || owner.over) ++totals.taken_up;
    if (verbose || result == outcome::stuck || result == outcome::error_box) {
      std::printf("%s: %s\n", path.c_str(), outcome_name(result));
    }
  }
  guard.track_started(static_cast<int>(paths.size()));
  engine.stop();
  service.stop();

  const int count = static_cast<int>(paths.size());
  std::printf("damaged tracks:                      %d (seed %u, at most %d s each)\n", count,
              chosen.seed, chosen.limit_seconds);
  std::printf("ended normally:                      %d\n", totals.ended);
  std::printf("skipped as unplayable:               %d\n", totals.skipped);
  std::printf("still playing at the limit, stopped: %d\n", totals.still_playing);
  std::printf("stuck (no end, no sound):            %d\n", totals.stuck);
  std::printf("error boxes:                         %d\n", totals.error_boxes);
  std::printf("next track started every time:       %s (%d of %d taken up)\n",
              totals.taken_up == count ? "yes" : "NO", totals.taken_up, count);
  const bool passed = totals.stuck == 0 && totals.error_boxes == 0 && totals.taken_up == count;
  return passed ? 0 : 1;
}
