#pragma once

#include <QApplication>

// The application object. The process lives as long as the main window's modal run.
class CmorvaneApp : public QApplication {
  Q_OBJECT

 public:
  CmorvaneApp(int& argc, char** argv);

  // Runs the main window as a modal dialog; false once it has ended, so the
  // process ends instead of running a message loop of its own.
  bool init_instance();

 private:
  static int& prepare(int& argc);
};
