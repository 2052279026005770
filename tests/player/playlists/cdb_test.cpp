#include "playlists/CDB.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "playlists/play_list_sql.h"
#include "support/captured_error_boxes.h"
#include "support/spawned_process.h"

namespace {

namespace fs = std::filesystem;

const std::string connection_suffix = " 连接数据库发生异常,要解决该问题,请重试或咨询你的系统管理员";

struct list_row {
  std::string id, english, chinese, url, album;
  bool operator==(const list_row&) const = default;
};

std::ostream& operator<<(std::ostream& out, const list_row& row) {
  return out << "{" << row.id << ", " << row.english << ", " << row.chinese << ", " << row.url
             << ", " << row.album << "}";
}

std::vector<list_row> read_list(CDB& db, int list_number, bool newest_first = false) {
  std::vector<list_row> rows;
  db.query(play_list_sql::select_all(list_number, newest_first));
  for (; !db.at_end(); db.move_next()) {
    rows.push_back({db.field("id"), db.field("music_title_english"),
                    db.field("music_title_chinese"), db.field("music_url"), db.field("album_url")});
  }
  db.close_query();
  return rows;
}

// Every test works on its own copy of the delivered database, opened as the main window
// opens it, with error boxes captured.
class cdb_test : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    file_ = folder_.filePath("morvane.x").toStdString();
    fs::copy_file(MORVANE_DATABASE_FILE, file_);
    connection_ = CDB::connection_string_for(file_);
    ASSERT_EQ(db_.open(connection_), 1);
  }
  void TearDown() override { EXPECT_EQ(boxes_.texts(), std::vector<std::string>{}); }

  void insert(int list_number, const std::string& english, const std::string& chinese = "c",
              const std::string& url = "u", const std::string& album = "a") {
    ASSERT_EQ(db_.execute(play_list_sql::insert_row(list_number, english, chinese, url, album)), 1);
  }

  QTemporaryDir folder_;
  std::string file_;
  std::string connection_;
  captured_error_boxes boxes_;
  CDB db_;
};

TEST_F(cdb_test, delivered_database_holds_both_tables_empty) {
  for (int list_number : {0, 1}) {
    std::string table = play_list_sql::table_name(list_number);
    db_.query("pragma table_info(" + table + ")");
    std::vector<std::string> columns;
    for (; !db_.at_end(); db_.move_next()) {
      columns.push_back(db_.field("name") + " " + db_.field("type") + " " + db_.field("pk"));
    }
    EXPECT_EQ(columns, (std::vector<std::string>{"id INTEGER 1", "music_title_english TEXT 0",
                                                 "music_title_chinese TEXT 0", "music_url TEXT 0",
                                                 "album_url TEXT 0"}))
        << table;
    EXPECT_EQ(db_.scalar(play_list_sql::count_rows(list_number), "nx"), "0") << table;
  }
  EXPECT_EQ(db_.scalar("pragma journal_mode", "journal_mode"), "wal");
  EXPECT_EQ(play_list_sql::table_name(0), "play_list");
  EXPECT_EQ(play_list_sql::table_name(1), "play_list_my");
}

TEST_F(cdb_test, statements_quote_every_value) {
  struct {
    std::string built, expected;
  } rows[] = {
      {play_list_sql::quote("O'Neil"), "'O''Neil'"},
      {play_list_sql::quote(""), "''"},
      {play_list_sql::quote("''"), "''''''"},
      {play_list_sql::insert_row(1, "a'", "b", "c", "d"),
       "insert into play_list_my(music_title_english,music_title_chinese,music_url,album_url)"
       "values('a''','b','c','d')"},
      {play_list_sql::select_all(0, false), "select * from play_list order by id asc"},
      {play_list_sql::select_all(1, true), "select * from play_list_my order by id desc"},
      {play_list_sql::select_last_id(0), "select id from play_list order by id desc limit 1"},
      {play_list_sql::count_rows(0), "select count(*) as nx from play_list"},
      {play_list_sql::delete_all(1), "delete from play_list_my"},
      {play_list_sql::delete_row(0, "17"), "delete from play_list where id=17"},
      {play_list_sql::delete_row(0, "1 or 1=1"), "delete from play_list where id='1 or 1=1'"},
  };
  for (const auto& row : rows) EXPECT_EQ(row.built, row.expected);
}

TEST_F(cdb_test, texts_round_trip_unchanged_in_both_lists) {
  std::vector<list_row> wanted = {
      {"", "O'Neil", "奥尼尔", "/music/o'neil.wma", "album.aspx?id=3&album_id=7"},
      {"", "''", "周杰伦 七里香", "", "a'b'c''"},
      {"", "semi;colon -- \"x\"", "\\n 换行\n第二行", "%E4%B8%AD", "&"},
  };
  for (int list_number : {0, 1}) {
    for (const auto& row : wanted)
      insert(list_number, row.english, row.chinese, row.url, row.album);
    std::vector<list_row> stored = read_list(db_, list_number);
    ASSERT_EQ(stored.size(), wanted.size());
    for (size_t i = 0; i < wanted.size(); ++i) {
      list_row expected = wanted[i];
      expected.id = std::to_string(i + 1);
      EXPECT_EQ(stored[i], expected);
    }
    EXPECT_EQ(db_.scalar(play_list_sql::select_last_id(list_number), "id"), "3");
  }
}

TEST_F(cdb_test, null_and_unknown_columns_read_as_empty) {
  ASSERT_EQ(db_.execute("insert into play_list(music_title_english) values('only')"), 1);
  db_.query(play_list_sql::select_all(0, false));
  ASSERT_FALSE(db_.at_end());
  EXPECT_EQ(db_.field("MUSIC_TITLE_ENGLISH"), "only");
  EXPECT_EQ(db_.field("music_url"), "");
  EXPECT_EQ(db_.field("no_such_column"), "");
  EXPECT_EQ(db_.scalar("select music_url from play_list", "music_url"), "");
}

TEST_F(cdb_test, scalar_answers) {
  EXPECT_EQ(db_.scalar(play_list_sql::count_rows(0), "nx"), "0");
  EXPECT_EQ(db_.scalar(play_list_sql::select_last_id(0), "id"), "");
  insert(0, "first");
  insert(0, "second");
  EXPECT_EQ(db_.scalar(play_list_sql::count_rows(0), "nx"), "2");
  EXPECT_EQ(db_.scalar(play_list_sql::select_last_id(0), "id"), "2");
  EXPECT_EQ(db_.scalar(play_list_sql::select_last_id(0), "nx"), "");
  // Ids are never reused, so the newest row always has the largest id.
  ASSERT_EQ(db_.execute(play_list_sql::delete_row(0, "2")), 1);
  insert(0, "third");
  EXPECT_EQ(db_.scalar(play_list_sql::select_last_id(0), "id"), "3");
  // A text that is not an id deletes nothing.
  ASSERT_EQ(db_.execute(play_list_sql::delete_row(0, "1 or 1=1")), 1);
  EXPECT_EQ(db_.scalar(play_list_sql::count_rows(0), "nx"), "2");
}

TEST_F(cdb_test, a_query_replaces_the_rows_of_an_open_one) {
  for (const char* title : {"a", "b", "c"}) insert(0, title);
  ASSERT_EQ(db_.query(play_list_sql::select_all(0, false)), 1);
  EXPECT_EQ(db_.field("music_title_english"), "a");
  ASSERT_EQ(db_.query(play_list_sql::select_all(0, true)), 1);
  std::vector<std::string> titles;
  for (; !db_.at_end(); db_.move_next()) titles.push_back(db_.field("music_title_english"));
  EXPECT_EQ(titles, (std::vector<std::string>{"c", "b", "a"}));
  // Past the end nothing moves and nothing is read.
  db_.move_next();
  EXPECT_TRUE(db_.at_end());
  EXPECT_EQ(db_.field("music_title_english"), "");
  ASSERT_EQ(db_.query("select * from play_list_my"), 1);
  EXPECT_TRUE(db_.at_end());
}

TEST_F(cdb_test, record_set_operations_without_a_record_set_are_harmless) {
  CDB never_opened;
  EXPECT_TRUE(never_opened.at_end());
  never_opened.move_next();
  never_opened.close_query();
  EXPECT_EQ(never_opened.field("id"), "");

  insert(0, "x");
  EXPECT_EQ(db_.query("select * from nope"), 0);
  EXPECT_TRUE(db_.at_end());
  db_.move_next();
  EXPECT_EQ(db_.field("id"), "");
  db_.close_query();
  db_.close_query();
  EXPECT_EQ(boxes_.take().size(), 1u);
}

TEST_F(cdb_test, a_failing_statement_shows_its_text_and_leaves_the_object_usable) {
  insert(0, "kept");
  struct {
    std::function<int()> run;
    std::string expected_box;
  } rows[] = {
      {[&] { return db_.execute("insert into nope values(1)"); },
       "ExeSql ->: no such table: nope\r\ninsert into nope values(1)"},
      {[&] { return db_.execute("insert into play_list(id) values(1)"); },
       "ExeSql ->: UNIQUE constraint failed: play_list.id\r\ninsert into play_list(id) values(1)"},
      {[&] { return db_.query("select * from nope"); },
       "Query ->: no such table: nope\r\nselect * from nope"},
      {[&] { return db_.query("selec id from play_list"); },
       "Query ->: near \"selec\": syntax error\r\nselec id from play_list"},
      {[&] { return db_.scalar("select nx from nope", "nx").empty() ? 0 : 1; },
       "Query ->: no such table: nope\r\nselect nx from nope"},
      {[] { return CDB().execute("delete from play_list"); },
       "ExeSql ->: the database connection is not open\r\ndelete from play_list"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(row.run(), 0) << row.expected_box;
    EXPECT_EQ(boxes_.take(), std::vector<std::string>{row.expected_box});
  }
  EXPECT_EQ(read_list(db_, 0).size(), 1u);
}

TEST_F(cdb_test, a_missing_file_fails_on_open_and_again_on_every_reopen) {
  std::string missing = folder_.filePath("gone/morvane.x").toStdString();
  CDB main_db;
  EXPECT_EQ(main_db.open(CDB::connection_string_for(missing)), 0);
  for (int attempt = 0; attempt < 2; ++attempt) {
    CDB short_lived;
    EXPECT_EQ(short_lived.reopen(), 0);
    EXPECT_TRUE(short_lived.at_end());
  }
  std::vector<std::string> texts = boxes_.take();
  ASSERT_EQ(texts.size(), 3u);
  for (const auto& text : texts) {
    EXPECT_EQ(text, "unable to open database file" + connection_suffix);
  }
  EXPECT_FALSE(fs::exists(missing));

  // The remembered string is always the last one given to open.
  ASSERT_EQ(main_db.open(connection_), 1);
  CDB short_lived;
  EXPECT_EQ(short_lived.reopen(), 1);
  EXPECT_EQ(short_lived.scalar(play_list_sql::count_rows(0), "nx"), "0");
}

TEST_F(cdb_test, connection_strings) {
  fs::path odd_folder = fs::path(folder_.path().toStdString()) / "a;b c 目录";
  fs::create_directories(odd_folder);
  std::string odd_file = (odd_folder / "morvane.x").string();
  fs::copy_file(file_, odd_file);
  std::string text_file = folder_.filePath("not_a_database.x").toStdString();
  std::ofstream(text_file) << "just some text, long enough to be more than a header of nothing";

  struct {
    std::string connection_string;
    std::string expected_box;  // empty: opens
  } rows[] = {
      {"Provider=Any.Provider.4.0;Data Source=" + file_, ""},
      {" data source = " + file_ + " ;Persist Security Info=False", ""},
      {"Provider=x;Data Source=\"" + odd_file + "\";Mode=Share Deny None", ""},
      {"file:" + file_ + "?mode=rw", ""},
      {"Provider=Any.Provider.4.0;", "the connection string names no Data Source"},
      {"", "the connection string names no Data Source"},
      {"Data Source=" + text_file, "file is not a database"},
  };
  for (const auto& row : rows) {
    CDB db;
    EXPECT_EQ(db.open(row.connection_string), row.expected_box.empty() ? 1 : 0)
        << row.connection_string;
    if (row.expected_box.empty()) {
      EXPECT_EQ(db.scalar(play_list_sql::count_rows(1), "nx"), "0") << row.connection_string;
      EXPECT_EQ(boxes_.take(), std::vector<std::string>{});
    } else {
      EXPECT_EQ(boxes_.take(), std::vector<std::string>{row.expected_box + connection_suffix});
    }
  }
}

TEST_F(cdb_test, a_batch_lands_whole_or_not_at_all) {
  insert(0, "old 1");
  insert(0, "old 2");
  std::vector<list_row> before = read_list(db_, 0);

  ASSERT_EQ(db_.begin(), 1);
  ASSERT_EQ(db_.execute(play_list_sql::delete_all(0)), 1);
  insert(0, "new 1");
  ASSERT_EQ(db_.rollback(), 1);
  EXPECT_EQ(read_list(db_, 0), before);

  {
    CDB other;
    ASSERT_EQ(other.reopen(), 1);
    ASSERT_EQ(other.begin(), 1);
    ASSERT_EQ(other.execute(play_list_sql::delete_all(0)), 1);
    // Destroyed in the middle of the batch.
  }
  EXPECT_EQ(read_list(db_, 0), before);

  ASSERT_EQ(db_.begin(), 1);
  ASSERT_EQ(db_.execute(play_list_sql::delete_all(0)), 1);
  insert(0, "new 1");
  insert(0, "new 2");
  ASSERT_EQ(db_.commit(), 1);
  std::vector<list_row> after = read_list(db_, 0);
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0].english, "new 1");
  EXPECT_EQ(after[1].english, "new 2");

  EXPECT_EQ(db_.commit(), 0);
  EXPECT_EQ(boxes_.take(), std::vector<std::string>{
                               "ExeSql ->: cannot commit - no transaction is active\r\ncommit"});
}

// A second process rewrites the list in one batch and dies half-way, as a player killed
// during its exit would.
TEST_F(cdb_test, a_batch_killed_half_way_leaves_the_table_as_it_was) {
  for (int i = 0; i < 20; ++i)
    insert(0, "kept " + std::to_string(i), "留", "/m/" + std::to_string(i));
  std::vector<list_row> before = read_list(db_, 0);
  auto output = fs::path(folder_.path().toStdString()) / "batch.out";

  {
    spawned_process child({PLAYLISTS_TEST_HELPER, "batch", connection_, "2000", "1000"}, output);
    ASSERT_EQ(child.wait(60000), 9) << child.output();
  }
  EXPECT_EQ(read_list(db_, 0), before);
  EXPECT_EQ(db_.scalar(play_list_sql::count_rows(0), "nx"), "20");

  // The same batch run to its end does replace the list.
  {
    spawned_process child({PLAYLISTS_TEST_HELPER, "batch", connection_, "2000", "-1"}, output);
    ASSERT_EQ(child.wait(60000), 0) << child.output();
  }
  EXPECT_EQ(db_.scalar(play_list_sql::count_rows(0), "nx"), "2000");
  EXPECT_EQ(db_.scalar("select music_title_english from play_list order by id limit 1",
                       "music_title_english"),
            "new 0");
}

// Each thread has its own object, as the list loaders and the interface thread do.
TEST_F(cdb_test, a_writer_thread_and_a_reader_thread_each_with_its_own_object) {
  constexpr int rows = 1000;
  std::atomic<bool> writer_done = false;
  std::vector<int> writer_results;
  std::thread writer([&] {
    CDB db;
    writer_results.push_back(db.reopen());
    for (int i = 0; i < rows; ++i) {
      writer_results.push_back(db.execute(play_list_sql::insert_row(
          0, "row " + std::to_string(i), "行", "/m/" + std::to_string(i), "a&b")));
    }
    writer_done = true;
  });

  int reads = 0;
  bool counts_only_grow = true;
  bool rows_in_order = true;
  std::thread reader([&] {
    CDB db;
    db.reopen();
    size_t last_count = 0;
    while (!writer_done || reads == 0) {
      std::vector<list_row> seen = read_list(db, 0);
      for (size_t i = 0; i < seen.size(); ++i) {
        rows_in_order = rows_in_order && seen[i].english == "row " + std::to_string(i);
      }
      counts_only_grow = counts_only_grow && seen.size() >= last_count;
      last_count = seen.size();
      std::string counted = db.scalar(play_list_sql::count_rows(0), "nx");
      counts_only_grow = counts_only_grow && !counted.empty() && std::stoul(counted) >= last_count;
      ++reads;
    }
  });
  writer.join();
  reader.join();

  EXPECT_EQ(writer_results, std::vector<int>(rows + 1, 1));
  EXPECT_TRUE(counts_only_grow);
  EXPECT_TRUE(rows_in_order);
  EXPECT_GT(reads, 0);
  std::vector<list_row> stored = read_list(db_, 0);
  ASSERT_EQ(stored.size(), static_cast<size_t>(rows));
  for (int i = 0; i < rows; ++i) {
    EXPECT_EQ(stored[i].id, std::to_string(i + 1));
    EXPECT_EQ(stored[i].english, "row " + std::to_string(i));
  }
}

// The list save rewrites a whole table in one batch; a loader reading meanwhile sees the
// old list or the new one, never an empty or half-written one.
TEST_F(cdb_test, a_reader_never_sees_a_batch_half_done) {
  constexpr int rows = 100;
  for (int i = 0; i < rows; ++i) insert(1, "v0 " + std::to_string(i));
  std::atomic<bool> writer_done = false;
  std::vector<int> writer_results;
  std::thread writer([&] {
    CDB db;
    writer_results.push_back(db.reopen());
    for (int round = 1; round <= 20; ++round) {
      writer_results.push_back(db.begin());
      writer_results.push_back(db.execute(play_list_sql::delete_all(1)));
      for (int i = 0; i < rows; ++i) {
        std::string title = "v" + std::to_string(round) + " " + std::to_string(i);
        writer_results.push_back(db.execute(play_list_sql::insert_row(1, title, "", "", "")));
      }
      writer_results.push_back(db.commit());
    }
    writer_done = true;
  });

  std::vector<std::string> bad_reads;
  std::thread reader([&] {
    CDB db;
    db.reopen();
    while (!writer_done) {
      std::vector<list_row> seen = read_list(db, 1);
      std::string version =
          seen.empty() ? "" : seen[0].english.substr(0, seen[0].english.find(' '));
      bool whole = seen.size() == rows;
      for (size_t i = 0; whole && i < seen.size(); ++i) {
        whole = seen[i].english == version + " " + std::to_string(i);
      }
      if (!whole) bad_reads.push_back(std::to_string(seen.size()) + " rows, first " + version);
    }
  });
  writer.join();
  reader.join();

  EXPECT_EQ(writer_results, std::vector<int>(1 + 20 * (rows + 3), 1));
  EXPECT_EQ(bad_reads, std::vector<std::string>{});
  EXPECT_EQ(db_.scalar("select music_title_english from play_list_my order by id limit 1",
                       "music_title_english"),
            "v20 0");
}

// The main window keeps one object for its whole life; a query it leaves before the last
// row must not keep it on an old view of the file.
TEST_F(cdb_test, a_query_left_before_its_end_does_not_hold_an_old_view) {
  for (const char* title : {"a", "b", "c"}) insert(0, title);
  ASSERT_EQ(db_.query(play_list_sql::select_all(0, false)), 1);
  EXPECT_EQ(db_.field("music_title_english"), "a");

  CDB other;
  ASSERT_EQ(other.reopen(), 1);
  ASSERT_EQ(other.execute(play_list_sql::insert_row(0, "d", "", "", "")), 1);

  EXPECT_EQ(db_.scalar(play_list_sql::count_rows(0), "nx"), "4");
  EXPECT_EQ(db_.execute(play_list_sql::insert_row(0, "e", "", "", "")), 1);
  EXPECT_EQ(other.scalar(play_list_sql::count_rows(0), "nx"), "5");
}

TEST_F(cdb_test, execute_runs_one_statement_and_refuses_trailing_text) {
  insert(0, "kept");
  struct {
    std::string sql;
    int expected;
  } rows[] = {
      {"select 1; delete from play_list", 0},
      {"insert into play_list(music_title_english) values('x'); delete from play_list", 0},
      {"delete from play_list where id=0;", 1},
      {"delete from play_list where id=0 ;  \n", 1},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(db_.execute(row.sql), row.expected) << row.sql;
    std::vector<std::string> texts = boxes_.take();
    if (row.expected == 0) {
      ASSERT_EQ(texts.size(), 1u) << row.sql;
      EXPECT_EQ(texts[0], "ExeSql ->: only one statement may be run at a time\r\n" + row.sql);
    }
  }
  std::vector<list_row> stored = read_list(db_, 0);
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].english, "kept");
}

// A title with a zero byte in it is stored up to that byte instead of losing the row.
TEST_F(cdb_test, a_zero_byte_in_a_value_keeps_the_row) {
  std::string title("ab\0cd", 5);
  EXPECT_EQ(db_.execute(play_list_sql::insert_row(0, title, "中", "/m/x.wma", "a&vid=1")), 1);
  std::vector<list_row> stored = read_list(db_, 0);
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0], (list_row{"1", "ab", "中", "/m/x.wma", "a&vid=1"}));
}

// The prepared batch stores each row's values as given: quotes, Chinese text, a value cut
// at a zero byte, rows in order; a statement with trailing text is refused, and a row
// that fails stops the batch with the statement's error.
TEST_F(cdb_test, execute_each_binds_every_row_and_stops_at_a_failure) {
  const std::vector<std::vector<std::string>> rows = {
      {"O'Neil", "中文", "/m/a.wma", "a&vid=1"},
      {std::string("ab\0cd", 5), "", "/m/b.mp3", ""},
  };
  auto values_of = [&rows](std::size_t row, std::vector<std::string_view>& values) {
    values.assign(rows[row].begin(), rows[row].end());
  };
  ASSERT_EQ(db_.execute_each(play_list_sql::insert_row_parameters(1), rows.size(), values_of), 1);
  EXPECT_EQ(read_list(db_, 1),
            (std::vector<list_row>{{"1", "O'Neil", "中文", "/m/a.wma", "a&vid=1"},
                                   {"2", "ab", "", "/m/b.mp3", ""}}));

  const std::string twice = play_list_sql::insert_row_parameters(1) + "; delete from play_list_my";
  EXPECT_EQ(db_.execute_each(twice, rows.size(), values_of), 0);
  EXPECT_EQ(boxes_.take(), std::vector<std::string>{
                               "ExeSql ->: only one statement may be run at a time\r\n" + twice});

  const std::string unique_id = "insert into play_list_my(id)values(?)";
  auto same_id = [](std::size_t, std::vector<std::string_view>& values) { values = {"7"}; };
  EXPECT_EQ(db_.execute_each(unique_id, 3, same_id), 0);
  std::vector<std::string> texts = boxes_.take();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NE(texts[0].find("UNIQUE"), std::string::npos) << texts[0];
  EXPECT_EQ(read_list(db_, 1).size(), 3u);
}

}  // namespace
