#pragma once

#include <string>
#include <vector>

// The server play list replies and the music ids uploaded to them. Records are parted
// by six bars and fields by six grave accents (the other way round from the page
// payloads); split_text takes every character of a separator on its own.
namespace server_list_text {

inline constexpr const char* record_separator = "||||||";
inline constexpr const char* field_separator = "``````";

struct server_list_entry {
  int id = 0;
  std::string name;
  std::string created;
};

struct server_list_track {
  std::string title;
  std::string music_url;
  std::string album_url;
};

// Every non-empty record of reply, split into its fields.
std::vector<std::vector<std::string>> records(const std::string& reply);
// The records of a list reply with exactly three fields, in reply order.
std::vector<server_list_entry> server_lists(const std::string& reply);
// The records of an item reply with exactly three fields, in reply order.
std::vector<server_list_track> server_tracks(const std::string& reply);

// The last "/" piece of music_url in lower case (A-Z only) with every ".mp3" and ".wma"
// removed; "" when there is no piece.
std::string music_id(const std::string& music_url);

// A decimal reply read the way atoi reads it: leading digits, anything else 0; a number
// beyond int is held at its largest (or smallest).
int reply_number(const std::string& reply);

}  // namespace server_list_text
