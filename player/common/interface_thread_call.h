#pragma once

#include <QObject>
#include <QPointer>
#include <memory>
#include <utility>

#include "common/c_interface_thread_relay.h"

// Hands a call on a window over to the interface thread, the way the program's
// windows are posted (queued) or sent (blocking) messages. The call runs there only
// if the window still exists; the check happens on the interface thread, where the
// window is destroyed, so it cannot race with the destruction.
//
// Threads: called from worker and download threads; c_interface_thread_relay carries
// the call and its data over.
template <typename Interface, typename Call>
void post_to_window(const QPointer<QObject>& window, Call call) {
  c_interface_thread_relay::instance().post([window, call = std::move(call)]() mutable {
    if (auto* target = dynamic_cast<Interface*>(window.data())) call(*target);
  });
}

// As post_to_window, but waits until the call has returned (or been dropped).
template <typename Interface, typename Call>
void send_to_window(const QPointer<QObject>& window, Call call) {
  c_interface_thread_relay::instance().send([&window, &call] {
    if (auto* target = dynamic_cast<Interface*>(window.data())) call(*target);
  });
}

// Lets the interface thread destroy object, so the window guards (QPointer) inside it
// are let go on the thread where their windows are destroyed.
template <typename T>
void release_on_interface_thread(T object) {
  c_interface_thread_relay::instance().post([held = std::make_shared<T>(std::move(object))] {});
}
