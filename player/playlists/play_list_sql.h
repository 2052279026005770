#pragma once

#include <string>

// The statements the player issues against its two play list tables. Every text value
// goes through quote, so a quote inside a title can never end the literal early.
namespace play_list_sql {

// List 0 is the play list ("play_list"), list 1 the category list ("play_list_my").
std::string table_name(int list_number);

// value between single quotes, every inner single quote doubled; a value holding a zero
// byte is cut there.
std::string quote(const std::string& value);

std::string select_all(int list_number, bool newest_first);
std::string insert_row(int list_number, const std::string& title_english,
                       const std::string& title_chinese, const std::string& music_url,
                       const std::string& album_url);
// The same insert with "?" for the four values, for execute_each.
std::string insert_row_parameters(int list_number);
// Through scalar(..., "id"): the id of the newest row.
std::string select_last_id(int list_number);
// id as read back from the table; anything that is not a plain number matches no row.
std::string delete_row(int list_number, const std::string& id);
// Through scalar(..., "nx"): the number of rows.
std::string count_rows(int list_number);
std::string delete_all(int list_number);

}  // namespace play_list_sql
