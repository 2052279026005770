#pragma once

#include <string>

// The second half of a hand-off, on its own thread: waits one second (while the
// loading dialog shows), then looks for the running player's hand-off socket in passes
// with a short pause between them and delivers the text there once: a 4-byte
// little-endian length, the bytes, then the player's one-byte answer once its handler
// has run. The search gives up after a bound (30 s) and drops the text with a line in
// the log; an unloading module stops it sooner.
//
// Threads: runs on a worker thread started by the module and owns its text; it shares
// nothing with the interface thread.
void hand_off_worker(std::string text);
