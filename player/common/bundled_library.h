#pragma once

#include <filesystem>

// Where a library the program loads at run time lives: beside the running program, or
// else in the build's program folder (tests run from elsewhere).
std::filesystem::path bundled_library_path(const char* file_name, const char* build_folder);
