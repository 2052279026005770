#pragma once

#include <string>

// Where skin images live: program folder + "/pics/" + the skin named by "str_skin_dir"
// (default "murrey") + "/" + the image name. Names may carry a sub-folder written with a
// backslash ("playimg\play.bmp"), which is taken as a folder separator.

std::string skin_image_path(const std::string& name);

// The file to load for an image given either as a skin image name or as a full path
// (the album button shows a downloaded picture by its full path).
std::string image_file_for(const std::string& name_or_path);
