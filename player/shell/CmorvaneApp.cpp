#include "shell/CmorvaneApp.h"

#include <QProcess>

#include "shell/c_demo_screens.h"
#include "shell/c_morvane_main_window.h"
#include "shell/link_hand_off.h"

CmorvaneApp::CmorvaneApp(int& argc, char** argv) : QApplication(prepare(argc), argv) {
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

void CmorvaneApp::run_until_done(QDialog& main_window) {
  const bool quit_on_last = QApplication::quitOnLastWindowClosed();
  QApplication::setQuitOnLastWindowClosed(false);
  const auto connection =
      QObject::connect(&main_window, &QDialog::finished, qApp, &QCoreApplication::quit);
  main_window.show();
  QApplication::exec();
  QObject::disconnect(connection);
  QApplication::setQuitOnLastWindowClosed(quit_on_last);
}

int& CmorvaneApp::prepare(int& argc) {
  // The embedded browser shares its rendering context with the widgets; this has to
  // be said before the application object exists.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  return argc;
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
  run_until_done(main_window);
  // Logging in again is a new start of the program; the new instance takes the lock as
  // soon as this one lets go of it.
  if (main_window.restart_requested()) {
    QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
  }
  return false;
}
