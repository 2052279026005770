// Asks a program's main window to close, as a window manager's close button does (the
// bench's display has no window manager):
//   close_window PID MIN_WIDTH MIN_HEIGHT
// Sends WM_DELETE_WINDOW to every mapped top-level window of at least that size whose
// _NET_WM_PID is PID. Exits 0 when at least one was asked, 1 when none was found.
#include <cstdlib>

#include "window_pid.h"

namespace {

void ask_to_close(Display* display, Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  const auto pid = static_cast<pid_t>(std::atol(argv[1]));
  const int min_width = std::atoi(argv[2]);
  const int min_height = std::atoi(argv[3]);
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 3;
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  int asked = 0;
  XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
  for (unsigned int i = 0; i < count; ++i) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, children[i], &attributes)) continue;
    if (attributes.map_state != IsViewable || attributes.width < min_width ||
        attributes.height < min_height || window_pid(display, children[i]) != pid) {
      continue;
    }
    ask_to_close(display, children[i]);
    ++asked;
  }
  if (children) XFree(children);
  XCloseDisplay(display);
  return asked > 0 ? 0 : 1;
}
