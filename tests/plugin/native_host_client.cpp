#include "native_host_client.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <stdexcept>
#include <thread>

native_host_client::native_host_client(const std::filesystem::path& program) {
  // A host that has ended must fail a write, not end the test.
  signal(SIGPIPE, SIG_IGN);
  int to_host[2];
  int from_host[2];
  if (pipe2(to_host, O_CLOEXEC) || pipe2(from_host, O_CLOEXEC)) {
    throw std::runtime_error("pipe failed");
  }
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    dup2(to_host[0], STDIN_FILENO);
    dup2(from_host[1], STDOUT_FILENO);
    // As a browser starts it: the extension's origin as the one argument.
    execl(program.c_str(), program.c_str(), "chrome-extension://eihmkoklajplojphikihlkpdjgmegdpl/",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(to_host[0]);
  close(from_host[1]);
  to_host_ = to_host[1];
  from_host_ = from_host[0];
}

native_host_client::~native_host_client() {
  close_input();
  close(from_host_);
  if (pid_ > 0 && wait(std::chrono::seconds(5)) == -1) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

void native_host_client::send_raw(const std::string& bytes) {
  const auto length = static_cast<std::uint32_t>(bytes.size());
  std::string frame(reinterpret_cast<const char*>(&length), sizeof length);
  frame += bytes;
  const char* data = frame.data();
  std::size_t left = frame.size();
  while (left > 0) {
    ssize_t done = write(to_host_, data, left);
    if (done <= 0) throw std::runtime_error("the host stopped reading");
    data += done;
    left -= static_cast<std::size_t>(done);
  }
}

bool native_host_client::read_exactly(char* buffer, std::size_t size,
                                      std::chrono::steady_clock::time_point deadline) {
  while (size > 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd waiting{from_host_, POLLIN, 0};
    if (poll(&waiting, 1, static_cast<int>(left.count())) <= 0) continue;
    ssize_t got = read(from_host_, buffer, size);
    if (got <= 0) return false;
    buffer += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

std::optional<nlohmann::json> native_host_client::receive(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::uint32_t length = 0;
  if (!read_exactly(reinterpret_cast<char*>(&length), sizeof length, deadline)) return {};
  std::string json(length, '\0');
  if (!read_exactly(json.data(), length, deadline)) return {};
  return nlohmann::json::parse(json);
}

void native_host_client::close_input() {
  if (to_host_ >= 0) close(to_host_);
  to_host_ = -1;
}

int native_host_client::wait(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (pid_ > 0) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      break;
    }
    if (std::chrono::steady_clock::now() > deadline) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return exit_status_;
}
