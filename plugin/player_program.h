#pragma once

#include <filesystem>
#include <string>

// Where the plug-in finds itself and the player.
//
// Threads: any thread.

// The plug-in library's own file, found from its loaded code.
std::filesystem::path module_file();
// The plug-in's title for its message boxes: its file name without "lib" and suffix.
std::string module_title();
// The player's full path as the player recorded it in the settings entry "path"; empty
// when it is missing or longer than the store ever holds for it (1023 bytes).
std::string player_program_path();
// Starts the player from that path, without waiting for it and without handing it the
// host's standard streams (a browser's host talks to the browser over them). Nothing
// is reported: a missing path or a failed start is silent.
void start_player_program();
