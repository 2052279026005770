#pragma once

// The player's claim to be the one running instance: an exclusive lock on the file
// named after instance_marker_name in the user's runtime folder, held while this object
// holds it. The kernel lets go of the lock when the process dies, so a crashed instance
// never blocks the next start.
//
// Threads: the interface thread only.
class c_single_instance {
 public:
  c_single_instance() = default;
  ~c_single_instance();
  c_single_instance(const c_single_instance&) = delete;
  c_single_instance& operator=(const c_single_instance&) = delete;

  // Takes the lock when nobody holds it; true when this object holds it afterwards.
  bool try_acquire();
  bool held() const { return fd_ >= 0; }
  void release();

  // Whether a running instance answers on the marker's hand-off socket. The connection
  // is closed again without a byte sent, which the receiver takes as a look, not a
  // hand-off.
  static bool running_instance_answers();

 private:
  int fd_ = -1;
};
