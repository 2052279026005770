#include "support/qt_test_environment.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

qt_test_environment::qt_test_environment() {
  // Offscreen, unless a test runs on a private X display of its own (a tray host).
  const QByteArray platform = qgetenv("MORVANE_TEST_QPA");
  qputenv("QT_QPA_PLATFORM", platform.isEmpty() ? QByteArray("offscreen") : platform);
  qputenv("QT_QUICK_BACKEND", "software");
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
  for (const char* name :
       {"XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
    QString dir = home_.path() + "/" + QString::fromLatin1(name).toLower();
    QDir().mkpath(dir);
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv(name, dir.toLocal8Bit());
  }
}
