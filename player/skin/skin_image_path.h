#pragma once

#include <string>

// Where skin images live: program folder + "/pics/" + the skin named by "str_skin_dir"
// (default "murrey") + "/" + the image name. Names may carry a sub-folder written with a
// backslash ("playimg\play.bmp"), which is taken as a folder separator.

// The folder of the running program, without a trailing separator.
std::string program_folder();
// Points program_folder() elsewhere (tests and the gallery use the build's program
// folder); an empty text returns to the running program's own folder.
void set_program_folder(const std::string& folder);

std::string skin_image_path(const std::string& name);

// The file to load for an image given either as a skin image name or as a full path
// (the album button shows a downloaded picture by its full path).
std::string image_file_for(const std::string& name_or_path);
