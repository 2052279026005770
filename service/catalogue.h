#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace morvane_service {

struct catalogue_track {
  std::string path;  // relative to the media library folder
  int seconds = 0;
  int frequency_hz = 0;
  std::string title_en;
  std::string title_zh;
  std::string album;
  // How the build makes the file: "tone" (the default), "no_audio" (a video stream
  // only) or "corrupt" (a real header followed by noise).
  std::string kind = "tone";
};

// The tracks the service offers, as listed in catalogue.tsv of its data folder.
class catalogue {
 public:
  bool load(const std::filesystem::path& file, std::string& error);
  const std::vector<catalogue_track>& tracks() const { return tracks_; }
  const catalogue_track* find(std::string_view path) const;
  // The first track whose path ends in this file name (the part after the last "/").
  const catalogue_track* find_file_name(std::string_view file_name) const;
  // The albums in the order the catalogue first names them; pages number them from 1.
  std::vector<std::string> album_names() const;
  // An album's number, or one past the last for an album the catalogue does not name.
  int album_number(const std::string& album) const;

 private:
  std::vector<catalogue_track> tracks_;
};

}  // namespace morvane_service
