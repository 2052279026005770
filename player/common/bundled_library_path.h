#pragma once

#include <filesystem>

// Where a library the program loads at run time lives: beside the running program, or
// else in the build's program folder (tests and benchmarks run copies from elsewhere).
// Free of Qt, for the launcher, which must not load Qt before it knows it needs it.
std::filesystem::path bundled_library_path(const char* file_name, const char* build_folder);
