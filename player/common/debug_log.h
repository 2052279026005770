#pragma once

#include <ctime>
#include <string>

// The player's log. Every failure of a library the player leans on (libcurl, FFmpeg,
// libpulse, SQLite) is written here with its reason, as one time-stamped line: to
// standard error, and appended to "debug.info.txt" in the program folder. A log file
// that cannot be written never stops the caller; the line still reaches standard
// error.
//
// Threads: any thread; lines are written whole, one at a time, under a mutex.
void debug_log(const std::string& text);

// The line as it is stored: local date and time "year-month-day hour:minute:second"
// without leading zeros, two blanks, the text and "\r\n".
std::string debug_log_line(const std::tm& local_time, const std::string& text);
