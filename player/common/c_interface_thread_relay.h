#pragma once

#include <QObject>
#include <deque>
#include <functional>
#include <mutex>

// Carries calls from worker threads to the interface thread, in the order they were
// handed over.
//
// Threads: post and send may be called from any thread; the calls run on the
// interface thread (where the application object lives), in drain. The calls wait in
// a deque under a std::mutex; an empty event, made before the call is queued and
// posted after, wakes the interface thread. So the mutex, not Qt's event queue, is
// what hands the call and its wake-up event over (which is what ThreadSanitizer can
// see in an uninstrumented Qt). send waits on a condition variable until its call has
// run.
class c_interface_thread_relay : public QObject {
  Q_OBJECT

 public:
  // Created on first use and never destroyed; moved to the application's thread.
  static c_interface_thread_relay& instance();

  void post(std::function<void()> call);
  // Runs call on the interface thread and returns when it has; runs it at once when
  // called there. Does nothing without an application object.
  void send(std::function<void()> call);

 private:
  c_interface_thread_relay();
  void customEvent(QEvent* event) override;
  void drain();

  std::mutex mutex_;
  std::deque<std::function<void()>> calls_;
};
