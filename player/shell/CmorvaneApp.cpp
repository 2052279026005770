#include "shell/CmorvaneApp.h"

#include "shell/c_morvane_main_window.h"
#include "shell/c_start_page_snapshot.h"

CmorvaneApp::CmorvaneApp(int& argc, char** argv) : QApplication(prepare(argc), argv) {
  setOrganizationName(QStringLiteral("morvane"));
  setApplicationName(QStringLiteral("morvane"));
}

int& CmorvaneApp::prepare(int& argc) {
  // The embedded browser shares its rendering context with the widgets; this has to
  // be said before the application object exists.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  return argc;
}

bool CmorvaneApp::init_instance() {
  c_morvane_main_window main_window;
  // A second instance ends here, silently and without a window.
  if (!main_window.create_window()) return false;
  main_window.init_dialog();
  c_start_page_snapshot snapshot(main_window);
  main_window.exec();
  return false;
}
