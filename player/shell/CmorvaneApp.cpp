#include "shell/CmorvaneApp.h"

#include <QProcess>

#include "common/debug_log.h"
#include "shell/c_demo_screens.h"
#include "shell/c_morvane_main_window.h"
#include "shell/link_hand_off.h"

CmorvaneApp::CmorvaneApp(int& argc, char** argv) : QApplication(argc, argv) {
  setOrganizationName(QStringLiteral("morvane"));
  setApplicationName(QStringLiteral("morvane"));
}

std::optional<std::string> CmorvaneApp::followed_link() const {
  std::vector<std::string> arguments;
  for (const QString& argument : QCoreApplication::arguments()) {
    arguments.push_back(argument.toStdString());
  }
  return play_text_of_arguments(arguments);
}

void CmorvaneApp::hand_over(const std::string& text) {
  const hand_off_result result = hand_to_running_player(text);
  if (result == hand_off_result::no_player) {
    debug_log("link: no player took a play request of " + std::to_string(text.size()) + " bytes");
  } else if (result == hand_off_result::unanswered) {
    debug_log("link: the player did not confirm a play request of " + std::to_string(text.size()) +
              " bytes");
  }
}

bool CmorvaneApp::init_instance() {
  const std::optional<std::string> link = followed_link();
  c_morvane_main_window main_window;
  if (!main_window.create_window()) {
    // A second instance ends here without a window; a link it was started for goes to
    // the running one.
    if (link) hand_over(*link);
    return false;
  }
  main_window.init_dialog();
  if (link) main_window.receive_hand_off(*link);
  c_demo_screens screens(main_window);
  main_window.exec();
  // Logging in again is a new start of the program; the new instance takes the lock as
  // soon as this one lets go of it.
  if (main_window.restart_requested()) {
    QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
  }
  return false;
}
