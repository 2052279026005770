// Loads a 100,000-row play list into the play list control and saves it back, and has
// the sqlite3 command-line tool run the same statements (the select of the load; the
// delete and the inserts of the save, in one transaction) on the same file. Prints the
// times, their ratios, and the longest the interface thread went without running its
// event loop while the list was loading.
//
//   bench/play_list_bench [ROWS]     (default 100000; goals: load and save within 1 s
//                                     each, the interface thread never blocked > 50 ms)
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "playlists/CDB.h"
#include "playlists/c_list_ctrl_ex.h"
#include "playlists/play_list_sql.h"

namespace {

namespace fs = std::filesystem;

std::string row_statement(int i) {
  const std::string n = std::to_string(i);
  return play_list_sql::insert_row(0, "Track " + n + " O'Neil", "曲目 " + n, "sea/" + n + ".wma",
                                   "album.aspx?&vid=" + n);
}

double run_sqlite3(const fs::path& file, const fs::path& script) {
  const std::string command = std::string(SQLITE3_PROGRAM) + " -bail '" + file.string() + "' < '" +
                              script.string() + "' > /dev/null";
  QElapsedTimer clock;
  clock.start();
  const int status = std::system(command.c_str());
  if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "sqlite3 failed: %s\n", command.c_str());
    std::exit(1);
  }
  return clock.nsecsElapsed() / 1e9;
}

struct load_figures {
  double seconds = 0;
  double longest_block_ms = 0;
};

// Times the load and, with a 1 ms timer, the longest gap between two turns of the event
// loop while the rows arrive.
load_figures load_list(c_list_ctrl_ex& list) {
  load_figures figures;
  QElapsedTimer clock;
  QElapsedTimer gap;
  QTimer tick;
  tick.setInterval(1);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    figures.longest_block_ms = std::max(figures.longest_block_ms, gap.nsecsElapsed() / 1e6);
    gap.restart();
  });
  clock.start();
  gap.start();
  tick.start();
  list.load(0);
  while (list.loading()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  figures.seconds = clock.nsecsElapsed() / 1e9;
  figures.longest_block_ms = std::max(figures.longest_block_ms, gap.nsecsElapsed() / 1e6);
  return figures;
}

}  // namespace

int main(int argc, char** argv) {
  const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
  if (rows <= 0) {
    std::fprintf(stderr, "usage: play_list_bench [ROWS]\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const fs::path folder =
      fs::temp_directory_path() / ("play_list_bench." + std::to_string(getpid()));
  fs::create_directories(folder);
  const fs::path file = folder / "morvane.x";
  fs::copy_file(MORVANE_DATABASE_FILE, file);
  const fs::path save_script = folder / "save.sql";
  const fs::path load_script = folder / "load.sql";
  {
    std::ofstream save(save_script);
    save << "begin immediate;\n" << play_list_sql::delete_all(0) << ";\n";
    for (int i = 0; i < rows; ++i) save << row_statement(i) << ";\n";
    save << "commit;\n";
    std::ofstream(load_script) << play_list_sql::select_all(0, false) << ";\n";
  }

  CDB main_database;
  if (main_database.open(CDB::connection_string_for(file.string())) != 1) return 1;
  const double peer_fill = run_sqlite3(file, save_script);
  const double peer_load = run_sqlite3(file, load_script);

  load_figures loaded;
  double save_seconds = 0;
  {
    c_list_ctrl_ex list;
    loaded = load_list(list);
    if (list.count() != rows) {
      std::fprintf(stderr, "loaded %d rows of %d\n", list.count(), rows);
      return 1;
    }
    QElapsedTimer clock;
    clock.start();
    list.save_list();
    save_seconds = clock.nsecsElapsed() / 1e9;
    list.load(-1);
  }
  const double peer_save = run_sqlite3(file, save_script);
  const int stored = std::atoi(main_database.scalar(play_list_sql::count_rows(0), "nx").c_str());
  fs::remove_all(folder);
  if (stored != rows) {
    std::fprintf(stderr, "saved %d rows of %d\n", stored, rows);
    return 1;
  }

  std::printf("rows: %d (sqlite3 CLI filled the table in %.3f s)\n", rows, peer_fill);
  std::printf("%-28s %8.3f s   sqlite3 CLI select %8.3f s   ratio %.2f   (goal: 1 s)\n",
              "load into c_list_ctrl_ex", loaded.seconds, peer_load, loaded.seconds / peer_load);
  std::printf("%-28s %8.1f ms  (goal: at most 50 ms)\n", "longest interface-thread block",
              loaded.longest_block_ms);
  std::printf("%-28s %8.3f s   sqlite3 CLI same SQL %6.3f s   ratio %.2f   (goal: 1 s)\n",
              "save_list", save_seconds, peer_save, save_seconds / peer_save);
  return 0;
}
