#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

// A child program with its standard output and error sent to a file, for tests that
// run the project's programs and the sound tools as a user would.
class spawned_process {
 public:
  spawned_process(const std::vector<std::string>& argv, const std::filesystem::path& output);
  ~spawned_process();
  spawned_process(const spawned_process&) = delete;
  spawned_process& operator=(const spawned_process&) = delete;

  void send(int signal_number) const;
  // The exit status, or 128 + signal; -1 when it is still running after timeout_ms.
  int wait(int timeout_ms);
  // What it has written so far.
  std::string output() const;

 private:
  pid_t pid_ = -1;
  int exit_status_ = -1;
  std::filesystem::path output_;
};
