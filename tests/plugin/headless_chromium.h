#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

// Debian's Chromium, headless, with a private profile and one unpacked extension,
// driven over the DevTools protocol on a pipe (file descriptors 3 and 4, messages
// ended by a zero byte). Killed when it goes out of scope.
class headless_chromium {
 public:
  // environment: extra variables for the browser (and so for the native host it starts).
  headless_chromium(const std::filesystem::path& profile, const std::filesystem::path& extension,
                    const std::map<std::string, std::string>& environment);
  ~headless_chromium();
  headless_chromium(const headless_chromium&) = delete;
  headless_chromium& operator=(const headless_chromium&) = delete;

  // Sends a command and waits for its answer; throws on a protocol error or timeout.
  nlohmann::json call(const std::string& method, const nlohmann::json& params = {},
                      const std::string& session = "");
  // A new tab at url, attached; returns its session id once the page has loaded.
  std::string open_tab(const std::string& url);
  // Evaluates script in the tab's page world and returns the value.
  nlohmann::json evaluate(const std::string& session, const std::string& script);
  // Evaluates script until it yields true or the time is up.
  bool wait_until(const std::string& session, const std::string& script,
                  std::chrono::milliseconds timeout);

 private:
  nlohmann::json next_message(std::chrono::steady_clock::time_point deadline);

  pid_t pid_ = -1;
  int to_browser_ = -1;
  int from_browser_ = -1;
  std::string pending_;
  int next_id_ = 1;
};
