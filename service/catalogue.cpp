#include "catalogue.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace morvane_service {

namespace {

std::vector<std::string> split_tabs(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  std::string field;
  while (std::getline(in, field, '\t')) fields.push_back(field);
  return fields;
}

}  // namespace

bool catalogue::load(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = "no catalogue at " + file.string();
    return false;
  }
  tracks_.clear();
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.empty() || line[0] == '#') continue;
    auto fields = split_tabs(line);
    if (fields.size() != 6 && fields.size() != 7) {
      error = file.string() + ":" + std::to_string(number) + ": expected 6 or 7 fields";
      return false;
    }
    tracks_.push_back({fields[0], std::stoi(fields[1]), std::stoi(fields[2]), fields[3], fields[4],
                       fields[5], fields.size() == 7 ? fields[6] : "tone"});
  }
  return true;
}

const catalogue_track* catalogue::find(std::string_view path) const {
  for (const auto& track : tracks_) {
    if (track.path == path) return &track;
  }
  return nullptr;
}

const catalogue_track* catalogue::find_file_name(std::string_view file_name) const {
  if (file_name.empty()) return nullptr;
  for (const auto& track : tracks_) {
    const auto slash = track.path.rfind('/');
    const auto name = slash == std::string::npos ? std::string_view(track.path)
                                                 : std::string_view(track.path).substr(slash + 1);
    if (name == file_name) return &track;
  }
  return nullptr;
}

std::vector<std::string> catalogue::album_names() const {
  std::vector<std::string> names;
  for (const auto& track : tracks_) {
    if (std::find(names.begin(), names.end(), track.album) == names.end()) {
      names.push_back(track.album);
    }
  }
  return names;
}

int catalogue::album_number(const std::string& album) const {
  const auto names = album_names();
  return static_cast<int>(std::find(names.begin(), names.end(), album) - names.begin()) + 1;
}

}  // namespace morvane_service
