#pragma once

#include <filesystem>

// Where a library the program loads at run time lives: beside the running program, or
// else in the build's program folder (tests run from elsewhere).
std::filesystem::path bundled_library_path(const char* file_name, const char* build_folder);

// Loads that library (it stays loaded for the life of the process) and looks up one of
// its entries; nothing, and a log line about the "what" library, when either fails.
void* bundled_library_entry(const char* file_name, const char* build_folder, const char* entry,
                            const char* what);
