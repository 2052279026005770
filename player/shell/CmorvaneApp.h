#pragma once

#include <QApplication>
#include <QDialog>
#include <optional>
#include <string>

// The application object. The process lives until the main window ends (exit_program),
// also while the window is hidden to the tray.
// The command line is read for one thing only: a link of the player's scheme, which
// plays like a page's play request (in the running player when there is one).
class CmorvaneApp : public QApplication {
  Q_OBJECT

 public:
  CmorvaneApp(int& argc, char** argv);

  // Runs the main window until it ends; false then, so the process ends instead of
  // running a message loop of its own.
  bool init_instance();
  // Shows the window and runs the application's loop until the window is done. Not
  // the dialog's own exec, whose loop ends as soon as the window hides to the tray.
  static void run_until_done(QDialog& main_window);

 private:
  static int& prepare(int& argc);
  // The play text of the first "morvane:" link among the arguments.
  std::optional<std::string> followed_link() const;
};
