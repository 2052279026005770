#include "shell/c_modify_history.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "skin/skin_drawing.h"

c_modify_history::c_modify_history(const QString& text, const QString& caption, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(caption);
  setWindowIcon(program_icon());
  // 433 x 193 dialog units of an 8-point dialog font.
  setFixedSize(650, 314);
  auto* icon = new QLabel(this);
  icon->setPixmap(program_icon().pixmap(16, 16));
  icon->setAlignment(Qt::AlignCenter);
  icon->setGeometry(13, 10, 32, 32);
  // The text keeps the line breaks of its source; the edit wants plain ones.
  auto* history =
      new QPlainTextEdit(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), this);
  history->setObjectName(QStringLiteral("history_text"));
  history->setReadOnly(true);
  history->setGeometry(50, 10, 569, 189);
  auto* ok = new QPushButton(QStringLiteral("确定"), this);
  ok->setGeometry(494, 276, 147, 23);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void c_modify_history::run() {
  exec();
}
