// Starts a program and reports how long it took until its first top-level window of at
// least the given size was mapped on the X display, as the user would see it appear:
//   first_window MIN_WIDTH MIN_HEIGHT TIMEOUT_S -- PROGRAM ARGS...
// Prints "<seconds> <pid>" and leaves the program running (the caller ends it), or
// "none <pid>" when no such window came within the timeout. Windows are told apart by
// the process id they carry (_NET_WM_PID), which must be the program's or a child's.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "window_pid.h"

namespace {

using steady = std::chrono::steady_clock;

pid_t parent_of(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const auto close = line.rfind(')');
  if (close == std::string::npos) return 0;
  char state = 0;
  int parent = 0;
  std::sscanf(line.c_str() + close + 1, " %c %d", &state, &parent);
  return parent;
}

bool descends_from(pid_t pid, pid_t ancestor) {
  for (int depth = 0; pid > 1 && depth < 16; ++depth, pid = parent_of(pid)) {
    if (pid == ancestor) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6 || std::string(argv[4]) != "--") return 2;
  const int min_width = std::atoi(argv[1]);
  const int min_height = std::atoi(argv[2]);
  const auto timeout = std::chrono::seconds(std::atoi(argv[3]));
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 3;
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);

  const auto started = steady::now();
  const pid_t child = fork();
  if (child == 0) {
    close(ConnectionNumber(display));
    // The program outlives this one: it must not hold the caller's output open.
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, STDOUT_FILENO);
    dup2(quiet, STDERR_FILENO);
    execvp(argv[5], argv + 5);
    _exit(127);
  }
  while (steady::now() - started < timeout) {
    if (!XPending(display)) {
      pollfd waiting{ConnectionNumber(display), POLLIN, 0};
      poll(&waiting, 1, 50);
      continue;
    }
    XEvent event;
    XNextEvent(display, &event);
    if (event.type != MapNotify) continue;
    const auto shown = steady::now();
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, event.xmap.window, &attributes)) continue;
    if (attributes.width < min_width || attributes.height < min_height) continue;
    if (!descends_from(window_pid(display, event.xmap.window), child)) continue;
    std::printf("%.4f %d\n", std::chrono::duration<double>(shown - started).count(), child);
    return 0;
  }
  std::printf("none %d\n", child);
  return 1;
}
