#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <thread>

#include "com_types.h"

// The plug-in module: counts what keeps it loaded (live objects, server locks and
// hand-off workers not yet joined) and owns the worker threads, so that no worker
// outlives the library's code.
//
// Threads: objects are made and released on the host's interface thread; workers run
// on their own threads. The count is atomic; the worker list and the stop flag are
// guarded by one mutex. Finished workers are joined when the host asks whether the
// module can unload, or when the next one starts; when the module is unloaded, its
// destructor tells every worker to stop and joins them. The log goes to the program
// folder above the plug-in's com/.
class CtessalyModule {
 public:
  static CtessalyModule& instance();
  CtessalyModule();

  void lock() { ++m_n_lock; }
  void unlock() { --m_n_lock; }
  HRESULT can_unload_now();

  // Runs work on a new thread; the module stays loaded until that thread is joined.
  void start_worker(std::function<void()> work);
  // Waits up to the given time, or less when the module is being unloaded; false when
  // the module is being unloaded.
  bool pause(std::chrono::milliseconds duration);
  bool stopping() const;
  // A line in the player's log, marked as the plug-in's.
  void log(const std::string& text);

  ~CtessalyModule();

 private:
  struct worker {
    std::thread thread;
    bool done = false;
  };
  void join_finished();

  std::atomic<long> m_n_lock{0};
  mutable std::mutex m_mutex;
  std::condition_variable m_stop_signal;
  bool m_b_stopping = false;
  std::list<worker> m_workers;
};
