#include "common/debug_log.h"

#include <cstdio>
#include <mutex>

#include "common/program_folder.h"

namespace {

std::mutex log_mutex;

std::tm local_now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

// Opened and closed for every line, so another process (or a crash) loses nothing.
void append_to_file(const std::string& line) {
  const std::string path = program_folder() + "/debug.info.txt";
  std::FILE* file = std::fopen(path.c_str(), "ab");
  if (!file) return;
  std::fwrite(line.data(), 1, line.size(), file);
  std::fclose(file);
}

}  // namespace

std::string debug_log_line(const std::tm& local_time, const std::string& text) {
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%d-%d-%d %d:%d:%d ", local_time.tm_year + 1900,
                local_time.tm_mon + 1, local_time.tm_mday, local_time.tm_hour, local_time.tm_min,
                local_time.tm_sec);
  return std::string(stamp) + " " + text + "\r\n";
}

void debug_log(const std::string& text) {
  const std::string line = debug_log_line(local_now(), text);
  std::lock_guard lock(log_mutex);
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size() - 2), line.c_str());
  append_to_file(line);
}
