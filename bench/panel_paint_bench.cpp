// panel_paint_bench: how long one paint of the whole player panel takes with the skin
// images decoded once and checked by modification time, next to reading every image
// from disk at every paint (the panel's old way), in the same run.
//   build/bench/panel_paint_bench [PAINTS]
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <cstdio>
#include <cstdlib>

#include "common/program_folder.h"
#include "playback/c_playback_window_relay.h"
#include "playlists/c_media_player_play_list.h"
#include "shell/CmorvaneApp.h"
#include "shell/c_media_player.h"
#include "shell/i_player_panel_host.h"
#include "shell/i_shell_host.h"
#include "skin/c_skin_image_cache.h"

namespace {

// The panel only needs a main window to ask; nothing is played or opened here.
class idle_host : public i_player_panel_host, public i_shell_host {
 public:
  int login_state() const override { return 0; }
  c_media_player_play_list* play_list_panel() override { return nullptr; }
  void open_relative_page(const std::string&) override {}
  void set_current_album_param(const std::string&) override {}
  std::string user_id() const override { return {}; }
  std::string login_uuid() const override { return {}; }
  bool panel_playing() const override { return false; }
  void panel_command(int) override {}
  void show_main_window() override {}
  void minimise_to_tray() override {}
  void exit_program() override {}
  void restart_program() override {}
};

double milliseconds_per_paint(c_media_player& panel, int paints) {
  QImage target(panel.size(), QImage::Format_ARGB32_Premultiplied);
  panel.render(&target);
  QElapsedTimer clock;
  clock.start();
  for (int i = 0; i < paints; ++i) panel.render(&target);
  return static_cast<double>(clock.nsecsElapsed()) / 1e6 / paints;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
  CmorvaneApp app(argc, argv);
  // The program folder with the skin and the pixel font the panel paints with.
  set_program_folder(MORVANE_APP_DIR);
  const int paints = argc > 1 ? std::atoi(argv[1]) : 300;
  idle_host host;
  c_playback_window_relay relay("", "");
  c_media_player panel(host, host, relay, nullptr);
  panel.resize(815, 70);
  panel.create();
  c_skin_image_cache& cache = c_skin_image_cache::instance();
  cache.set_enabled(false);
  const double from_disk = milliseconds_per_paint(panel, paints);
  cache.set_enabled(true);
  const double cached = milliseconds_per_paint(panel, paints);
  std::printf("whole panel paint, %d paints each\n", paints);
  std::printf("images read at every paint   %8.3f ms\n", from_disk);
  std::printf("images decoded once (cache)  %8.3f ms   ratio %.2f\n", cached, cached / from_disk);
  return 0;
}
