#include "common/c_interface_thread_relay.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <condition_variable>

namespace {

const auto wake_up_event = static_cast<QEvent::Type>(QEvent::registerEventType());

}  // namespace

c_interface_thread_relay& c_interface_thread_relay::instance() {
  static auto* relay = new c_interface_thread_relay;
  return *relay;
}

c_interface_thread_relay::c_interface_thread_relay() {
  if (auto* app = QCoreApplication::instance()) moveToThread(app->thread());
}

void c_interface_thread_relay::post(std::function<void()> call) {
  if (!QCoreApplication::instance()) return;
  auto* wake_up = new QEvent(wake_up_event);
  {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
  }
  QCoreApplication::postEvent(this, wake_up);
}

void c_interface_thread_relay::send(std::function<void()> call) {
  auto* app = QCoreApplication::instance();
  if (!app) return;
  if (QThread::currentThread() == app->thread()) {
    call();
    return;
  }
  std::mutex done_mutex;
  std::condition_variable done_signal;
  bool done = false;
  post([&] {
    call();
    std::lock_guard lock(done_mutex);
    done = true;
    done_signal.notify_one();
  });
  std::unique_lock lock(done_mutex);
  done_signal.wait(lock, [&done] { return done; });
}

// Only wake-up events are ever posted here. The event is not looked at before drain
// has taken the mutex: only then is the poster's making of it visible to this thread.
void c_interface_thread_relay::customEvent(QEvent*) {
  drain();
}

void c_interface_thread_relay::drain() {
  std::function<void()> call;
  {
    std::lock_guard lock(mutex_);
    if (calls_.empty()) return;
    call = std::move(calls_.front());
    calls_.pop_front();
  }
  call();
}
