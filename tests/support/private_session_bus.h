#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include "support/qt_wait.h"

// A session bus of the test's own (dbus-daemon --session), so nothing on the developer's
// desktop hears or answers the test; gone with the object.
class private_session_bus {
 public:
  private_session_bus() {
    daemon_.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--session"), QStringLiteral("--nofork"),
                   QStringLiteral("--print-address=1")});
    if (!daemon_.waitForStarted(5000)) return;
    wait_until([this] { return daemon_.canReadLine(); }, 5000);
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
  }
  ~private_session_bus() {
    daemon_.terminate();
    daemon_.waitForFinished(3000);
  }
  private_session_bus(const private_session_bus&) = delete;
  private_session_bus& operator=(const private_session_bus&) = delete;

  const QString& address() const { return address_; }

  // Runs a bus tool (gdbus, dbus-send) against this bus while the event loop turns, so
  // an object of this process can answer it; its output, or empty after ten seconds.
  QString run(const QString& program, const QStringList& arguments) const {
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address_);
    tool.setProcessEnvironment(environment);
    tool.start(program, arguments);
    if (!tool.waitForStarted(5000)) return {};
    wait_until([&tool] { return tool.state() == QProcess::NotRunning; }, 10000);
    return QString::fromUtf8(tool.readAllStandardOutput());
  }

  // `gdbus call` of a method on a name's object.
  QString call(const QString& name, const QString& path, const QString& method,
               const QStringList& arguments = {}) const {
    return run(QStringLiteral("gdbus"),
               QStringList{QStringLiteral("call"), QStringLiteral("--session"),
                           QStringLiteral("--dest"), name, QStringLiteral("--object-path"), path,
                           QStringLiteral("--method"), method} +
                   arguments);
  }

 private:
  QProcess daemon_;
  QString address_;
};
