// A player stand-in for the kill test: loads the play list of the database it is given,
// moves its first row down one place, then exits the way the player does (album workers
// stopped, the panel destroyed, which saves both lists). It prints "saving" just before
// the save and "saved" after it, so the test can kill it in between.
//   play_list_save_helper CONNECTION
#include <QApplication>
#include <cstdio>
#include <memory>

#include "playlists/CDB.h"
#include "playlists/c_media_player_play_list.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: play_list_save_helper CONNECTION\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  CDB main_database;
  if (main_database.open(argv[1]) != 1) return 3;
  auto panel = std::make_unique<c_media_player_play_list>();
  panel->create(nullptr);
  c_list_ctrl_ex& list = panel->list(0);
  list.load(0);
  while (list.loading()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  list.select_rows({0});
  list.move_down();
  list.stop_album_worker();
  panel->list(1).stop_album_worker();
  std::printf("saving\n");
  std::fflush(stdout);
  panel.reset();
  std::printf("saved\n");
  std::fflush(stdout);
  return 0;
}
