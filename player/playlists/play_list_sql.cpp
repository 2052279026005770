#include "playlists/play_list_sql.h"

#include <algorithm>
#include <cctype>

namespace play_list_sql {

std::string table_name(int list_number) {
  return list_number == 1 ? "play_list_my" : "play_list";
}

std::string quote(const std::string& value) {
  std::string quoted = "'";
  // The statement text ends at a zero byte; the value is kept up to it.
  for (char c : value.substr(0, value.find('\0'))) {
    quoted += c;
    if (c == '\'') quoted += '\'';
  }
  return quoted + "'";
}

std::string select_all(int list_number, bool newest_first) {
  return "select * from " + table_name(list_number) + " order by id " +
         (newest_first ? "desc" : "asc");
}

namespace {

std::string insert_into(int list_number, const std::string& values) {
  return "insert into " + table_name(list_number) +
         "(music_title_english,music_title_chinese,music_url,album_url)values(" + values + ")";
}

}  // namespace

std::string insert_row(int list_number, const std::string& title_english,
                       const std::string& title_chinese, const std::string& music_url,
                       const std::string& album_url) {
  return insert_into(list_number, quote(title_english) + "," + quote(title_chinese) + "," +
                                      quote(music_url) + "," + quote(album_url));
}

std::string insert_row_parameters(int list_number) {
  return insert_into(list_number, "?,?,?,?");
}

std::string select_last_id(int list_number) {
  return "select id from " + table_name(list_number) + " order by id desc limit 1";
}

std::string delete_row(int list_number, const std::string& id) {
  bool plain_number = !id.empty() && std::all_of(id.begin(), id.end(), [](unsigned char c) {
    return std::isdigit(c) != 0;
  });
  return "delete from " + table_name(list_number) + " where id=" + (plain_number ? id : quote(id));
}

std::string count_rows(int list_number) {
  return "select count(*) as nx from " + table_name(list_number);
}

std::string delete_all(int list_number) {
  return "delete from " + table_name(list_number);
}

}  // namespace play_list_sql
