#pragma once

#include <atomic>
#include <cstdint>

namespace morvane_service {

// How the media library misbehaves on purpose, so the player's slow-network and
// broken-connection paths can be reached. Set by tests (or the program's options)
// on one thread and read by the request handlers on theirs, hence atomics. A
// request's own query ("throttle", "stall", "stall_at", "cut") overrides each one.
struct stream_switches {
  // Send no faster than the track plays (after a one-second head start).
  std::atomic<bool> throttle{false};
  // Pause this many seconds once stall_at bytes have been sent.
  std::atomic<int> stall_seconds{0};
  std::atomic<std::int64_t> stall_at{64 * 1024};
  // Only a connection that reaches the stall from before it stalls: one asking for the
  // rest from there on (a player reopening) is served at once. Otherwise every
  // connection reaching stall_at stalls, as a service that never comes back would.
  std::atomic<bool> stall_once{false};
  // Drop the connection after this many bytes (negative: never).
  std::atomic<std::int64_t> cut_after{-1};
  // The size page answers with nothing, as a failing page would.
  std::atomic<bool> no_size{false};
};

}  // namespace morvane_service
