#pragma once

#include <type_traits>

// The player library as the launcher sees it: a file beside the program and one entry
// that runs the whole player with the program's arguments and returns its exit code.
inline constexpr const char* player_library_file = "libmorvane_shell.so";
inline constexpr const char* player_entry_name = "morvane_run_player";
using player_entry = int (*)(int argc, char** argv);
