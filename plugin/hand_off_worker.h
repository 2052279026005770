#pragma once

#include <string>

#include "hand_off_job.h"

// The second half of a hand-off, on its own thread: waits one second, asks the
// interface thread to hide the loading dialog, then looks for the running player's
// hand-off socket in passes with a short pause between them and delivers the text
// there once: a 4-byte little-endian length, the bytes, then the player's one-byte
// answer once its handler has run. The search gives up after a bound (30 s) and drops
// the text with a line in the log; an unloading module stops it sooner.
//
// Threads: runs on a worker thread started by the module; it shares nothing with the
// interface thread but the hide request, which the interface thread relay carries over
// and which checks there that the dialog still exists.
void hand_off_worker(hand_off_job job);
