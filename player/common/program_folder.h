#pragma once

#include <string>

// The program folder: where the player's files live beside the program (the skin under
// "pics/", the database under "config/", the log "debug.info.txt").
//
// Threads: any thread; the override is guarded by a mutex.

// The folder of the running program, without a trailing separator.
std::string program_folder();
// Points program_folder() elsewhere (tests and the gallery use the build's program
// folder); an empty text returns to the running program's own folder.
void set_program_folder(const std::string& folder);
