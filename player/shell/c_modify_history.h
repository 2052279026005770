#pragma once

#include <QDialog>
#include <QString>

// The box of recent changes: the program's icon beside a read-only text, and "确定".
class c_modify_history : public QDialog {
  Q_OBJECT

 public:
  c_modify_history(const QString& text, const QString& caption, QWidget* parent = nullptr);

  // Shows the box modally until it is closed.
  void run();
};
