#pragma once

#include <QApplication>
#include <optional>
#include <string>

// The application object. The process lives as long as the main window's modal run.
// The command line is read for one thing only: a link of the player's scheme, which
// plays like a page's play request (in the running player when there is one).
class CmorvaneApp : public QApplication {
  Q_OBJECT

 public:
  CmorvaneApp(int& argc, char** argv);

  // Runs the main window as a modal dialog; false once it has ended, so the
  // process ends instead of running a message loop of its own.
  bool init_instance();

 private:
  // The play text of the first "morvane:" link among the arguments.
  std::optional<std::string> followed_link() const;
  // Gives the text to the running player, with a line in the log when it did not take it.
  static void hand_over(const std::string& text);
};
