#include "service_lists/server_list_text.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "common/address_text.h"

namespace server_list_text {

namespace {

void erase_all(std::string& text, const std::string& piece) {
  for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at)) {
    text.erase(at, piece.size());
  }
}

}  // namespace

std::vector<std::vector<std::string>> records(const std::string& reply) {
  std::vector<std::string> texts;
  split_text(reply, record_separator, texts);
  std::vector<std::vector<std::string>> out(texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) split_text(texts[i], field_separator, out[i]);
  return out;
}

std::vector<server_list_entry> server_lists(const std::string& reply) {
  std::vector<server_list_entry> lists;
  for (const auto& fields : records(reply)) {
    if (fields.size() == 3) lists.push_back({reply_number(fields[0]), fields[1], fields[2]});
  }
  return lists;
}

std::vector<server_list_track> server_tracks(const std::string& reply) {
  std::vector<server_list_track> tracks;
  for (const auto& fields : records(reply)) {
    if (fields.size() == 3) tracks.push_back({fields[0], fields[1], fields[2]});
  }
  return tracks;
}

std::string music_id(const std::string& music_url) {
  std::vector<std::string> pieces;
  split_text(music_url, "/", pieces);
  if (pieces.empty()) return {};
  std::string id = pieces.back();
  for (char& c : id) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  erase_all(id, ".mp3");
  erase_all(id, ".wma");
  return id;
}

// strtol holds an overlong number at the ends of long; atoi would leave it undefined
// (in practice wrapped, so a list id could turn into another list's).
int reply_number(const std::string& reply) {
  const long number = std::strtol(reply.c_str(), nullptr, 10);
  return static_cast<int>(
      std::clamp<long>(number, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace server_list_text
