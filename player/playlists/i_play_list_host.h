#pragma once

#include <string>

class CDB;

// The main window as the play lists see it: the login state, the session's user id, its
// long-lived database connection and the row a web page asked to play before login.
class i_play_list_host {
 public:
  virtual ~i_play_list_host() = default;
  // Login state 101.
  virtual bool logged_in() const = 0;
  virtual std::string user_id() const = 0;
  // Used on the interface thread only.
  virtual CDB& database() = 0;
  // -2 when nothing is pending.
  virtual int pending_play_index() const = 0;
  virtual void set_pending_play_index(int index) = 0;
};
