#pragma once

#include <QPointer>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "playlists/play_item.h"

class c_list_ctrl_ex;

// Reads one play list table on a thread of its own, with its own database connection,
// and hands the rows to the list in slices, so the interface thread never waits on the
// database and stays responsive while a long list arrives.
//
// Threads: the loader thread makes the records and posts each slice, and at the end
// the "loaded" notice, to the list on the interface thread (dropped when the list is
// gone). The only state shared with the interface thread is the atomic cancel flag; the
// destructor raises it and joins.
class c_list_loader {
 public:
  // Rows per slice handed over; small enough that taking one costs the interface thread
  // well under a frame.
  static constexpr size_t slice_rows = 2000;

  // Starts reading list_id's table for list; generation tells the list's own slices
  // from those of an earlier load.
  c_list_loader(c_list_ctrl_ex& list, int list_id, int generation);
  ~c_list_loader();
  c_list_loader(const c_list_loader&) = delete;
  c_list_loader& operator=(const c_list_loader&) = delete;

 private:
  void run(QPointer<QObject> list, int list_id, int generation);

  std::atomic<bool> cancelled_{false};
  std::thread thread_;
};
