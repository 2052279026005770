#include "headless_chromium.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <thread>
#include <vector>

using nlohmann::json;
using namespace std::chrono_literals;

headless_chromium::headless_chromium(const std::filesystem::path& profile,
                                     const std::filesystem::path& extension,
                                     const std::map<std::string, std::string>& environment) {
  int to_browser[2];
  int from_browser[2];
  if (pipe2(to_browser, O_CLOEXEC) || pipe2(from_browser, O_CLOEXEC)) {
    throw std::runtime_error("pipe failed");
  }
  std::vector<std::string> argv = {"/usr/bin/chromium",
                                   "--headless=new",
                                   "--no-sandbox",
                                   "--disable-gpu",
                                   "--disable-quic",
                                   "--no-first-run",
                                   "--disable-background-networking",
                                   "--disable-component-update",
                                   "--disable-sync",
                                   "--remote-debugging-pipe",
                                   "--user-data-dir=" + profile.string(),
                                   "--load-extension=" + extension.string(),
                                   "--disable-extensions-except=" + extension.string(),
                                   "about:blank"};
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    dup2(to_browser[0], 3);
    dup2(from_browser[1], 4);
    int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, STDOUT_FILENO);
    for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> args;
    for (auto& arg : argv) args.push_back(arg.data());
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  close(to_browser[0]);
  close(from_browser[1]);
  to_browser_ = to_browser[1];
  from_browser_ = from_browser[0];
}

headless_chromium::~headless_chromium() {
  close(to_browser_);
  close(from_browser_);
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    for (int i = 0; i < 50 && waitpid(pid_, nullptr, WNOHANG) == 0; ++i) {
      std::this_thread::sleep_for(100ms);
    }
    if (kill(pid_, 0) == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
}

json headless_chromium::next_message(std::chrono::steady_clock::time_point deadline) {
  while (true) {
    auto end = pending_.find('\0');
    if (end != std::string::npos) {
      json message = json::parse(pending_.substr(0, end));
      pending_.erase(0, end + 1);
      return message;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left <= 0ms) throw std::runtime_error("the browser did not answer in time");
    pollfd waiting{from_browser_, POLLIN, 0};
    if (poll(&waiting, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[65536];
    ssize_t got = read(from_browser_, buffer, sizeof buffer);
    if (got <= 0) throw std::runtime_error("the browser closed its pipe");
    pending_.append(buffer, static_cast<std::size_t>(got));
  }
}

json headless_chromium::call(const std::string& method, const json& params,
                             const std::string& session) {
  const int id = next_id_++;
  json command = {
      {"id", id}, {"method", method}, {"params", params.is_null() ? json::object() : params}};
  if (!session.empty()) command["sessionId"] = session;
  std::string text = command.dump();
  text.push_back('\0');
  if (write(to_browser_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
    throw std::runtime_error("cannot write to the browser");
  }
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (true) {
    json message = next_message(deadline);
    if (!message.contains("id") || message["id"] != id) continue;
    if (message.contains("error")) {
      throw std::runtime_error(method + ": " + message["error"].dump());
    }
    return message["result"];
  }
}

std::string headless_chromium::open_tab(const std::string& url) {
  const std::string target = call("Target.createTarget", {{"url", "about:blank"}})["targetId"];
  const std::string session =
      call("Target.attachToTarget", {{"targetId", target}, {"flatten", true}})["sessionId"];
  call("Page.navigate", {{"url", url}}, session);
  if (!wait_until(session, "document.readyState === 'complete' && location.href !== 'about:blank'",
                  20s)) {
    throw std::runtime_error("the page did not load: " + url);
  }
  return session;
}

json headless_chromium::evaluate(const std::string& session, const std::string& script) {
  json result =
      call("Runtime.evaluate",
           {{"expression", script}, {"returnByValue", true}, {"awaitPromise", true}}, session);
  if (result.contains("exceptionDetails")) {
    throw std::runtime_error("script failed: " + result["exceptionDetails"].dump());
  }
  return result["result"].value("value", json());
}

bool headless_chromium::wait_until(const std::string& session, const std::string& script,
                                   std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (evaluate(session, script) == true) return true;
    std::this_thread::sleep_for(50ms);
  }
  return false;
}
