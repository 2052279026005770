#pragma once

#include "browser/i_html_view.h"

class QWidget;

// The browser library (the embedded browser engine and the page bridge). Binding the
// engine takes longer than the whole rest of the start, so the program does not link
// it: it is loaded with the first view, once the main window is on screen.
//
// Threads: interface thread only.
class c_browser_library {
 public:
  static constexpr const char* file_name = "libmorvane_browser.so";

  // A new view, a child of parent; nothing (and a log line) when the library cannot be
  // loaded.
  static i_html_view* create_view(QWidget* parent);
  // What must be settled for the engine before the application object (and with it any
  // thread) exists; the program's arguments as main has them.
  static void before_application(int argc, char** argv);

 private:
  static html_view_factory factory();
  static html_view_factory load();
  static void share_rendering_contexts();
};
