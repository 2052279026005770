// Inserts rows into the play list through CDB in one batch and reads them all back, then
// has the sqlite3 command-line tool run the very same statements on a fresh copy of the
// delivered database, and prints both times and their ratio.
//
//   bench/cdb_bench [ROWS]     (default 100000)
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "playlists/CDB.h"
#include "playlists/play_list_sql.h"

namespace {

namespace fs = std::filesystem;
using seconds = std::chrono::duration<double>;

double time_of(const std::function<void()>& work) {
  auto start = std::chrono::steady_clock::now();
  work();
  return seconds(std::chrono::steady_clock::now() - start).count();
}

std::vector<std::string> insert_statements(int rows) {
  std::vector<std::string> statements;
  statements.reserve(rows);
  for (int i = 0; i < rows; ++i) {
    std::string n = std::to_string(i);
    statements.push_back(play_list_sql::insert_row(0, "Track " + n + " O'Neil", "曲目 " + n,
                                                   "/music/" + n + ".wma",
                                                   "album.aspx?&album_id=" + n));
  }
  return statements;
}

fs::path fresh_database(const fs::path& folder, const std::string& name) {
  fs::path file = folder / name;
  fs::copy_file(MORVANE_DATABASE_FILE, file, fs::copy_options::overwrite_existing);
  return file;
}

struct timing {
  double insert = 0;
  double read = 0;
  size_t rows_read = 0;
};

timing run_cdb(const fs::path& file, const std::vector<std::string>& inserts) {
  timing result;
  CDB db;
  if (db.open(CDB::connection_string_for(file.string())) != 1) std::exit(1);
  result.insert = time_of([&] {
    db.begin();
    for (const auto& statement : inserts) db.execute(statement);
    db.commit();
  });
  result.read = time_of([&] {
    size_t bytes = 0;
    db.query(play_list_sql::select_all(0, false));
    for (; !db.at_end(); db.move_next()) {
      bytes += db.field("id").size() + db.field("music_title_english").size() +
               db.field("music_title_chinese").size() + db.field("music_url").size() +
               db.field("album_url").size();
      ++result.rows_read;
    }
    db.close_query();
    if (bytes == 0) std::exit(1);
  });
  return result;
}

void run_sqlite3(const fs::path& file, const fs::path& script) {
  std::string command = std::string(SQLITE3_PROGRAM) + " -bail '" + file.string() + "' < '" +
                        script.string() + "' > /dev/null";
  int status = std::system(command.c_str());
  if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "sqlite3 failed: %s\n", command.c_str());
    std::exit(1);
  }
}

timing run_cli(const fs::path& folder, const fs::path& file,
               const std::vector<std::string>& inserts) {
  fs::path insert_script = folder / "insert.sql";
  fs::path read_script = folder / "read.sql";
  {
    std::ofstream out(insert_script);
    out << "begin immediate;\n";
    for (const auto& statement : inserts) out << statement << ";\n";
    out << "commit;\n";
    std::ofstream(read_script) << play_list_sql::select_all(0, false) << ";\n";
  }
  timing result;
  result.insert = time_of([&] { run_sqlite3(file, insert_script); });
  result.read = time_of([&] { run_sqlite3(file, read_script); });
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
  if (rows <= 0) {
    std::fprintf(stderr, "usage: cdb_bench [ROWS]\n");
    return 2;
  }
  fs::path folder = fs::temp_directory_path() / ("cdb_bench." + std::to_string(getpid()));
  fs::create_directories(folder);
  std::vector<std::string> inserts = insert_statements(rows);

  timing cdb = run_cdb(fresh_database(folder, "cdb.x"), inserts);
  timing cli = run_cli(folder, fresh_database(folder, "cli.x"), inserts);
  fs::remove_all(folder);
  if (cdb.rows_read != static_cast<size_t>(rows)) {
    std::fprintf(stderr, "CDB read back %zu rows, wrote %d\n", cdb.rows_read, rows);
    return 1;
  }

  double cdb_total = cdb.insert + cdb.read;
  double cli_total = cli.insert + cli.read;
  std::printf("rows: %d, one transaction, then every row read back\n", rows);
  std::printf("%-12s insert %7.3f s  read %7.3f s  total %7.3f s\n", "CDB", cdb.insert, cdb.read,
              cdb_total);
  std::printf("%-12s insert %7.3f s  read %7.3f s  total %7.3f s\n", "sqlite3 CLI", cli.insert,
              cli.read, cli_total);
  std::printf("ratio CDB / sqlite3 CLI: %.2f (goal: at most 1.50)\n", cdb_total / cli_total);
  return 0;
}
