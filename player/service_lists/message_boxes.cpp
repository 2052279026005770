#include "service_lists/message_boxes.h"

#include <QMessageBox>

namespace message_boxes {

namespace {

int run(QWidget* parent, QMessageBox::Icon icon, const std::string& text,
        QMessageBox::StandardButtons buttons) {
  QMessageBox box(icon, QStringLiteral("morvane"), QString::fromStdString(text), buttons, parent);
  box.setTextFormat(Qt::PlainText);
  return box.exec();
}

}  // namespace

bool ask_ok_cancel(QWidget* parent, const std::string& text) {
  return run(parent, QMessageBox::Question, text, QMessageBox::Ok | QMessageBox::Cancel) ==
         QMessageBox::Ok;
}

void inform(QWidget* parent, const std::string& text) {
  run(parent, QMessageBox::Information, text, QMessageBox::Ok);
}

void warn(QWidget* parent, const std::string& text) {
  run(parent, QMessageBox::Warning, text, QMessageBox::Ok);
}

}  // namespace message_boxes
