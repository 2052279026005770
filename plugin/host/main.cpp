// tessaly-host: the program a browser starts for the extension's native messaging
// connection. It lives in the plug-in's folder and loads the plug-in from there.

#include <unistd.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "c_native_host.h"

namespace {

std::filesystem::path own_folder() {
  std::error_code error;
  auto program = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::current_path() : program.parent_path();
}

// A browser started without a screen still talks to the host; the loading dialog then
// has nowhere to appear.
void choose_platform() {
  if (std::getenv("QT_QPA_PLATFORM") || std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) {
    return;
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

}  // namespace

int main(int argc, char** argv) {
  choose_platform();
  QApplication application(argc, argv);
  application.setQuitOnLastWindowClosed(false);
  c_native_host host(own_folder() / "libtessaly.so", STDIN_FILENO, STDOUT_FILENO);
  QObject::connect(&host, &c_native_host::finished, &application, &QApplication::quit);
  std::string error;
  if (!host.start(error)) {
    std::fprintf(stderr, "tessaly-host: %s\n", error.c_str());
    return 1;
  }
  return application.exec();
}
