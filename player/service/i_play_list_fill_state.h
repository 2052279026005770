#pragma once

#include <optional>

// What request 1006 watches on a play list control before it answers: the reply is
// held back until the control has finished filling its last row. Implementer planned:
// the play list control (player/playlists/); the tests implement it today.
//
// Threads: the worker never reads the control from its own thread; it asks on the
// interface thread by blocking queued calls, so the control needs no lock for these.
class i_play_list_fill_state {
 public:
  virtual ~i_play_list_fill_state() = default;

  virtual int item_count() const = 0;
  // The album_resolved flag of the last item's play_item record; nothing when the
  // list is empty or its last item carries no record.
  virtual std::optional<int> last_item_album_resolved() const = 0;
};
