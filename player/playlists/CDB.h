#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// One connection to the local play list database and one record set: statements go in
// as text, values come out as text. Failures show a stop box and answer 0 (or the empty
// text); the program goes on.
//
// Threads: an object is used only by the thread that made it; each thread that needs
// the database makes its own object and calls reopen. The connection string remembered
// by open is shared by every thread and guarded by a mutex. Connections wait up to
// busy_timeout_ms for another connection's write, and the database runs in WAL mode, so
// a reader on one thread and a writer on another never fail with "database is locked".
class CDB {
 public:
  static constexpr int busy_timeout_ms = 5000;

  CDB();
  virtual ~CDB();
  CDB(const CDB&) = delete;
  CDB& operator=(const CDB&) = delete;

  // "Data Source=<file>" (other "key=value;" parts are ignored) or a SQLite "file:" URI.
  // The file must exist: it is opened read-write, never created.
  static std::string connection_string_for(const std::string& database_file);

  // Remembers connection_string for the whole process (even when the attempt fails),
  // then connects this object with it. 1 = opened, 0 = failed.
  int open(const std::string& connection_string);
  // Connects this object with the remembered connection string.
  int reopen();

  // One statement whose rows are not wanted (insert, delete); text after it is refused.
  // Ends the rows of an unfinished query first. 1 / 0.
  int execute(const std::string& sql);
  // One statement with "?" parameters, prepared once and run once per row: values_of
  // gives the row's values, bound as text and, like a quoted value, cut at a zero byte.
  // For whole-list rewrites, where parsing one statement per row would dominate. 1 / 0
  // (stops at the first row that fails).
  using row_values = std::function<void(std::size_t row, std::vector<std::string_view>& values)>;
  int execute_each(const std::string& sql, std::size_t rows, const row_values& values_of);
  // Runs sql into the record set, replacing the rows of an earlier query. 1 / 0.
  int query(const std::string& sql);
  // True past the last row, and when no record set is open.
  bool at_end() const;
  void move_next();
  void close_query();
  // The named column of the current row as text; NULL, no row or no such column give "".
  std::string field(const std::string& name) const;
  // The named column of the first row of sql; "" when there is no row. Ends the rows of
  // an unfinished query first, so it counts what is in the file now.
  std::string scalar(const std::string& sql, const std::string& name);

  // An atomic batch: the statements between begin and commit land together or not at
  // all (a program that dies in between leaves the tables as they were). 1 / 0; a
  // failed commit rolls back.
  int begin();
  int commit();
  int rollback();

 private:
  int connect(const std::string& connection_string);
  void disconnect();
  void report_statement_error(const std::string& prefix, const std::string& sql) const;
  // Prepares at most one statement of sql (statement stays nullptr for text without one);
  // reports a failure or trailing text and answers false.
  bool prepare_one(const std::string& sql, sqlite3_stmt*& statement);
  // Steps statement to its end; reports a failure. Leaves the statement to the caller.
  bool run_to_end(sqlite3_stmt* statement, const std::string& sql);
  void step_record_set();

  sqlite3* connection = nullptr;
  sqlite3_stmt* record_set = nullptr;
  bool record_set_at_end = true;
};
