#pragma once

#include <QObject>
#include <QPointer>

#include "playlists/c_list_ctrl_ex.h"
#include "service/i_play_list_fill_state.h"

// What the HTTP worker watches on the list that a server list download goes into: it
// holds the reply back until the list has filled its last row.
//
// Threads: the worker reaches it only by blocking calls run on the interface thread.
class c_list_fill_state : public QObject, public i_play_list_fill_state {
  Q_OBJECT

 public:
  c_list_fill_state(c_list_ctrl_ex* list, QObject* parent);

  int item_count() const override;
  std::optional<int> last_item_album_resolved() const override;

 private:
  QPointer<c_list_ctrl_ex> list_;
};
