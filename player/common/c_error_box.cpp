#include "common/c_error_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QString>
#include <QThread>
#include <cstdio>
#include <mutex>

#include "common/debug_log.h"

namespace {

std::mutex handler_mutex;
c_error_box::handler installed_handler;

void run_message_box(const QString& text) {
  QMessageBox box(QMessageBox::Critical, QStringLiteral("morvane"), text, QMessageBox::Ok);
  // Statements and replies may hold tags; they are shown as written.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

void show_message_box(const std::string& text) {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (app == nullptr) {
    std::fprintf(stderr, "morvane: %s\n", text.c_str());
    return;
  }
  QString box_text = QString::fromStdString(text);
  if (QThread::currentThread() == app->thread()) {
    run_message_box(box_text);
  } else {
    QMetaObject::invokeMethod(
        app, [box_text] { run_message_box(box_text); }, Qt::QueuedConnection);
  }
}

}  // namespace

void c_error_box::show(const std::string& text) {
  // What the user was told, so a failure seen on the screen can be found in the log.
  debug_log("error box: " + text);
  handler current;
  {
    std::lock_guard lock(handler_mutex);
    current = installed_handler;
  }
  if (current) {
    current(text);
  } else {
    show_message_box(text);
  }
}

c_error_box::handler c_error_box::set_handler(handler replacement) {
  std::lock_guard lock(handler_mutex);
  handler previous = std::move(installed_handler);
  installed_handler = std::move(replacement);
  return previous;
}
