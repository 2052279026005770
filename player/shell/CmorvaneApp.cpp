#include "shell/CmorvaneApp.h"

#include <QProcess>

#include "shell/c_demo_screens.h"
#include "shell/c_morvane_main_window.h"
#include "shell/link_hand_off.h"

CmorvaneApp::CmorvaneApp(int& argc, char** argv) : QApplication(argc, argv) {
  setOrganizationName(QStringLiteral("morvane"));
  setApplicationName(QStringLiteral("morvane"));
}

std::optional<std::string> CmorvaneApp::followed_link() const {
  const QStringList arguments = QCoreApplication::arguments();
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    if (auto text = play_text_of_link(arguments[i])) return text;
  }
  return {};
}

bool CmorvaneApp::init_instance() {
  const std::optional<std::string> link = followed_link();
  c_morvane_main_window main_window;
  if (!main_window.create_window()) {
    // A second instance ends here without a window; a link it was started for goes to
    // the running one.
    if (link) hand_to_running_player(*link);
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
