// A second process for the play list tests: runs database batches the way another
// program (or a player that dies) would.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "playlists/CDB.h"
#include "playlists/play_list_sql.h"

namespace {

int usage() {
  std::fprintf(stderr, "usage: playlists_test_helper batch CONNECTION ROWS DIE_AFTER\n");
  return 2;
}

// Rewrites the play list in one batch of rows inserts. With DIE_AFTER >= 0 the process
// ends abruptly (no commit, no destructors) after that many inserts.
int rewrite_play_list(const std::string& connection, int rows, int die_after) {
  CDB db;
  if (db.open(connection) != 1) return 3;
  // A tiny page cache makes the batch spill into the journal file before its commit,
  // so the dying case really leaves uncommitted pages on disk.
  db.execute("pragma cache_size = 2");
  if (db.begin() != 1 || db.execute(play_list_sql::delete_all(0)) != 1) return 4;
  for (int i = 0; i < rows; ++i) {
    if (i == die_after) _exit(9);
    std::string n = std::to_string(i);
    if (db.execute(play_list_sql::insert_row(0, "new " + n, "新", "/m/new/" + n, "a&" + n)) != 1) {
      return 5;
    }
  }
  return db.commit() == 1 ? 0 : 6;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  std::string command = argv[1];
  if (command == "batch" && argc == 5) {
    return rewrite_play_list(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
  }
  return usage();
}
