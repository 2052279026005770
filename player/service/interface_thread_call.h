#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <utility>

// Hands a call on a window over to the interface thread, the way the program's
// windows are posted (queued) or sent (blocking) messages. The call runs there only
// if the window still exists; the check happens on the interface thread, where the
// window is destroyed, so it cannot race with the destruction.
//
// Threads: called from worker and download threads; the application object lives on
// the interface thread for the whole run, so it carries the call.
template <typename Interface, typename Call>
void post_to_window(const QPointer<QObject>& window, Call call) {
  auto* app = QCoreApplication::instance();
  if (!app) return;
  QMetaObject::invokeMethod(
      app,
      [window, call = std::move(call)]() mutable {
        if (auto* target = dynamic_cast<Interface*>(window.data())) call(*target);
      },
      Qt::QueuedConnection);
}

// As post_to_window, but waits until the call has returned (or been dropped).
template <typename Interface, typename Call>
void send_to_window(const QPointer<QObject>& window, Call call) {
  auto* app = QCoreApplication::instance();
  if (!app) return;
  auto run = [&window, &call] {
    if (auto* target = dynamic_cast<Interface*>(window.data())) call(*target);
  };
  if (QThread::currentThread() == app->thread()) {
    run();
    return;
  }
  QMetaObject::invokeMethod(app, run, Qt::BlockingQueuedConnection);
}
