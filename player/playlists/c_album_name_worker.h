#pragma once

#include <QPointer>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "playlists/play_item.h"
#include "service/c_request_stop.h"

class c_list_ctrl_ex;

// Fills in the album name of each row of one list from the service, one request at a
// time, in the order the rows were handed to it.
//
// Threads: the interface thread hands records over (enqueue) and stops the worker; the
// worker thread waits on a condition variable while there is nothing to do, and hands
// each name back to the list on the interface thread, which alone writes it into the
// record. The queue and the stopping flag are guarded by the mutex of a state shared by
// both threads. The queue holds weak references, so a row deleted before its turn is
// skipped; the worker holds the record it is asking about, so deleting that row meanwhile
// cannot free it. stop raises the request stop, which ends a request in progress at
// once, and then joins; no lock is held across a request.
class c_album_name_worker {
 public:
  explicit c_album_name_worker(c_list_ctrl_ex& list);
  ~c_album_name_worker();
  c_album_name_worker(const c_album_name_worker&) = delete;
  c_album_name_worker& operator=(const c_album_name_worker&) = delete;

  void start();
  void enqueue(const std::vector<std::shared_ptr<play_item>>& records);
  // Ends the worker without waiting for a request in progress; later calls do nothing.
  void stop();
  bool running() const { return thread_.joinable(); }

  // What a row's album reference gives: the first piece of the service's reply, or ""
  // when the reference has fewer than two "&" pieces or the reply is empty.
  static std::string album_name_of(const std::string& album_url, c_request_stop& stop);

 private:
  struct shared_state {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::weak_ptr<play_item>> queue;
    bool stopping = false;
    c_request_stop request_stop;
  };

  static void run(const std::shared_ptr<shared_state>& state, const QPointer<QObject>& list);
  static std::shared_ptr<play_item> next_record(shared_state& state);

  std::shared_ptr<shared_state> state_ = std::make_shared<shared_state>();
  QPointer<QObject> list_;
  std::thread thread_;
};
