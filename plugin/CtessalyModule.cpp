#include "CtessalyModule.h"

#include "common/debug_log.h"
#include "common/program_folder.h"
#include "player_program.h"

CtessalyModule& CtessalyModule::instance() {
  static CtessalyModule module;
  return module;
}

CtessalyModule::CtessalyModule() {
  set_program_folder(module_file().parent_path().parent_path().string());
}

HRESULT CtessalyModule::can_unload_now() {
  std::lock_guard guard(m_mutex);
  join_finished();
  return m_n_lock.load() == 0 && m_workers.empty() ? S_OK : S_FALSE;
}

void CtessalyModule::start_worker(std::function<void()> work) {
  std::lock_guard guard(m_mutex);
  join_finished();
  auto& entry = m_workers.emplace_back();
  entry.thread = std::thread([this, &entry, work = std::move(work)] {
    work();
    std::lock_guard done_guard(m_mutex);
    entry.done = true;
  });
}

void CtessalyModule::join_finished() {
  for (auto it = m_workers.begin(); it != m_workers.end();) {
    if (it->done) {
      it->thread.join();
      it = m_workers.erase(it);
    } else {
      ++it;
    }
  }
}

bool CtessalyModule::pause(std::chrono::milliseconds duration) {
  std::unique_lock guard(m_mutex);
  return !m_stop_signal.wait_for(guard, duration, [this] { return m_b_stopping; });
}

void CtessalyModule::log(const std::string& text) {
  debug_log("tessaly: " + text);
}

bool CtessalyModule::stopping() const {
  std::lock_guard guard(m_mutex);
  return m_b_stopping;
}

CtessalyModule::~CtessalyModule() {
  std::list<worker> workers;
  {
    std::lock_guard guard(m_mutex);
    m_b_stopping = true;
    workers.swap(m_workers);
  }
  m_stop_signal.notify_all();
  for (auto& entry : workers) entry.thread.join();
}
