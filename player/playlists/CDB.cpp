#include "playlists/CDB.h"

#include <sqlite3.h>
#include <strings.h>

#include <cctype>
#include <mutex>
#include <optional>

#include "common/c_error_box.h"
#include "common/debug_log.h"

// Threads: see CDB.h. Only remembered_connection_string is shared between threads, under
// remembered_mutex; everything else belongs to the object's own thread.

namespace {

std::mutex remembered_mutex;
std::string remembered_connection_string;

const char* const connection_failure_suffix =
    " 连接数据库发生异常,要解决该问题,请重试或咨询你的系统管理员";
const char* const not_connected = "the database connection is not open";
const char* const more_than_one_statement = "only one statement may be run at a time";

bool only_separators(const char* text) {
  for (; text != nullptr && *text != '\0'; ++text) {
    if (*text != ';' && std::isspace(static_cast<unsigned char>(*text)) == 0) return false;
  }
  return true;
}

std::string trim(const std::string& text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

std::string unquote(const std::string& value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// The file named by "Data Source=", read from "key=value;" parts; a value may be
// quoted so that it can hold a ";".
std::optional<std::string> data_source(const std::string& connection_string) {
  size_t start = 0;
  while (start < connection_string.size()) {
    size_t equals = connection_string.find('=', start);
    if (equals == std::string::npos) return std::nullopt;
    std::string key = trim(connection_string.substr(start, equals - start));
    size_t value_start = connection_string.find_first_not_of(" \t", equals + 1);
    size_t end = std::string::npos;
    if (value_start != std::string::npos &&
        (connection_string[value_start] == '"' || connection_string[value_start] == '\'')) {
      size_t closing = connection_string.find(connection_string[value_start], value_start + 1);
      end = closing == std::string::npos ? std::string::npos : connection_string.find(';', closing);
    } else {
      end = connection_string.find(';', equals);
    }
    std::string value = connection_string.substr(
        equals + 1, end == std::string::npos ? std::string::npos : end - equals - 1);
    if (strcasecmp(key.c_str(), "data source") == 0) return unquote(trim(value));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return std::nullopt;
}

std::string column_text(sqlite3_stmt* statement, int column) {
  if (sqlite3_column_type(statement, column) == SQLITE_NULL) return "";
  const unsigned char* text = sqlite3_column_text(statement, column);
  return text == nullptr ? ""
                         : std::string(reinterpret_cast<const char*>(text),
                                       sqlite3_column_bytes(statement, column));
}

int column_index(sqlite3_stmt* statement, const std::string& name) {
  int count = sqlite3_column_count(statement);
  for (int column = 0; column < count; ++column) {
    const char* column_name = sqlite3_column_name(statement, column);
    if (column_name != nullptr && strcasecmp(column_name, name.c_str()) == 0) return column;
  }
  return -1;
}

// SQLite's own failures: logged with SQLite's reason, then shown to the user.
void report_database_failure(const std::string& text) {
  debug_log("SQLite: " + text);
  c_error_box::show(text);
}

}  // namespace

CDB::CDB() = default;

CDB::~CDB() {
  disconnect();
}

std::string CDB::connection_string_for(const std::string& database_file) {
  return "Data Source=\"" + database_file + "\"";
}

int CDB::open(const std::string& connection_string) {
  disconnect();
  {
    std::lock_guard lock(remembered_mutex);
    remembered_connection_string = connection_string;
  }
  return connect(connection_string);
}

int CDB::reopen() {
  std::string connection_string;
  {
    std::lock_guard lock(remembered_mutex);
    connection_string = remembered_connection_string;
  }
  // Reconnecting an object that is still connected would leak its first connection.
  disconnect();
  return connect(connection_string);
}

int CDB::connect(const std::string& connection_string) {
  bool uri = connection_string.rfind("file:", 0) == 0;
  std::optional<std::string> file = uri ? connection_string : data_source(connection_string);
  if (!file) {
    c_error_box::show("the connection string names no Data Source" +
                      std::string(connection_failure_suffix));
    return 0;
  }
  int flags = SQLITE_OPEN_READWRITE | (uri ? SQLITE_OPEN_URI : 0);
  int result = sqlite3_open_v2(file->c_str(), &connection, flags, nullptr);
  if (result == SQLITE_OK) {
    sqlite3_busy_timeout(connection, busy_timeout_ms);
    // Reads the file header, so a file that is not a database fails here, at open.
    result = sqlite3_exec(connection, "pragma journal_mode=wal", nullptr, nullptr, nullptr);
  }
  if (result != SQLITE_OK) {
    std::string description =
        connection != nullptr ? sqlite3_errmsg(connection) : sqlite3_errstr(result);
    disconnect();
    // The file name goes to the log only; the box keeps the fixed text.
    debug_log("SQLite: cannot open " + *file);
    report_database_failure(description + connection_failure_suffix);
    return 0;
  }
  return 1;
}

void CDB::disconnect() {
  close_query();
  // Closing also rolls back a batch that was never committed.
  sqlite3_close_v2(connection);
  connection = nullptr;
}

void CDB::report_statement_error(const std::string& prefix, const std::string& sql) const {
  std::string description = connection != nullptr ? sqlite3_errmsg(connection) : not_connected;
  report_database_failure(prefix + description + "\r\n" + sql);
}

bool CDB::prepare_one(const std::string& sql, sqlite3_stmt*& statement) {
  statement = nullptr;
  const char* tail = nullptr;
  if (connection == nullptr ||
      sqlite3_prepare_v2(connection, sql.c_str(), -1, &statement, &tail) != SQLITE_OK) {
    report_statement_error("ExeSql ->: ", sql);
    return false;
  }
  // One statement per call: text after it ("select 1; delete from ...") is refused, not run.
  if (!only_separators(tail)) {
    sqlite3_finalize(statement);
    statement = nullptr;
    report_database_failure("ExeSql ->: " + std::string(more_than_one_statement) + "\r\n" + sql);
    return false;
  }
  return true;
}

bool CDB::run_to_end(sqlite3_stmt* statement, const std::string& sql) {
  int result = sqlite3_step(statement);
  while (result == SQLITE_ROW) result = sqlite3_step(statement);
  if (result == SQLITE_DONE) return true;
  report_statement_error("ExeSql ->: ", sql);
  return false;
}

int CDB::execute(const std::string& sql) {
  // A write from an object that still sits inside an unfinished query would fail at once
  // with "database is locked": its read would pin the file as it was.
  close_query();
  sqlite3_stmt* statement = nullptr;
  if (!prepare_one(sql, statement)) return 0;
  // Text without a statement (blanks, a comment) runs nothing and is no fault.
  const bool done = statement == nullptr || run_to_end(statement, sql);
  sqlite3_finalize(statement);
  return done ? 1 : 0;
}

int CDB::execute_each(const std::string& sql, std::size_t rows, const row_values& values_of) {
  close_query();
  sqlite3_stmt* statement = nullptr;
  if (!prepare_one(sql, statement)) return 0;
  if (statement == nullptr) return 1;
  std::vector<std::string_view> values;
  bool done = true;
  for (std::size_t row = 0; done && row < rows; ++row) {
    values.clear();
    values_of(row, values);
    for (std::size_t i = 0; i < values.size(); ++i) {
      std::string_view value = values[i].substr(0, values[i].find('\0'));
      sqlite3_bind_text(statement, static_cast<int>(i) + 1, value.data(),
                        static_cast<int>(value.size()), SQLITE_STATIC);
    }
    done = run_to_end(statement, sql);
    sqlite3_reset(statement);
  }
  sqlite3_finalize(statement);
  return done ? 1 : 0;
}

int CDB::query(const std::string& sql) {
  close_query();
  if (connection == nullptr ||
      sqlite3_prepare_v2(connection, sql.c_str(), -1, &record_set, nullptr) != SQLITE_OK) {
    report_statement_error("Query ->: ", sql);
    close_query();
    return 0;
  }
  record_set_at_end = false;
  step_record_set();
  return record_set != nullptr ? 1 : 0;
}

void CDB::step_record_set() {
  if (record_set == nullptr) {
    record_set_at_end = true;
    return;
  }
  int result = sqlite3_step(record_set);
  if (result == SQLITE_ROW) return;
  record_set_at_end = true;
  if (result == SQLITE_DONE) {
    // Ends the read so it holds back neither writers' checkpoints nor this connection.
    sqlite3_reset(record_set);
    return;
  }
  std::string sql = sqlite3_sql(record_set);
  report_statement_error("Query ->: ", sql);
  close_query();
}

bool CDB::at_end() const {
  return record_set == nullptr || record_set_at_end;
}

void CDB::move_next() {
  if (!at_end()) step_record_set();
}

void CDB::close_query() {
  sqlite3_finalize(record_set);
  record_set = nullptr;
  record_set_at_end = true;
}

std::string CDB::field(const std::string& name) const {
  if (at_end()) return "";
  int column = column_index(record_set, name);
  return column < 0 ? "" : column_text(record_set, column);
}

std::string CDB::scalar(const std::string& sql, const std::string& name) {
  // An unfinished query would make this read see the file as it was when that query began.
  close_query();
  sqlite3_stmt* statement = nullptr;
  if (connection == nullptr ||
      sqlite3_prepare_v2(connection, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
    report_statement_error("Query ->: ", sql);
    return "";
  }
  std::string value;
  int result = sqlite3_step(statement);
  if (result == SQLITE_ROW) {
    int column = column_index(statement, name);
    if (column >= 0) value = column_text(statement, column);
  } else if (result != SQLITE_DONE) {
    report_statement_error("Query ->: ", sql);
  }
  sqlite3_finalize(statement);
  return value;
}

int CDB::begin() {
  // Takes the write lock now (waiting for another writer), so a batch never fails
  // half-way for want of it.
  return execute("begin immediate");
}

int CDB::commit() {
  if (execute("commit") == 1) return 1;
  rollback();
  return 0;
}

int CDB::rollback() {
  if (connection == nullptr || sqlite3_get_autocommit(connection) != 0) return 1;
  return execute("rollback");
}
