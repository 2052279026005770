#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>

// A first-in first-out queue whose take blocks until an item is there.
//
// Threads: any number of threads push, any number take; the mutex guards the items and
// the condition variable wakes a taker on every push.
template <typename T>
class c_blocking_queue {
 public:
  void push(T item) {
    {
      std::lock_guard lock(mutex_);
      items_.push_back(std::move(item));
    }
    ready_.notify_one();
  }

  T take() {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [this] { return !items_.empty(); });
    T item = std::move(items_.front());
    items_.pop_front();
    return item;
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<T> items_;
};
