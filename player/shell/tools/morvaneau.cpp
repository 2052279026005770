// morvaneau: started by the player when the user accepts a newer version. It tells the
// user where the new version is and offers to open that page.
#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

#include "service/service_hosts.h"
#include "skin/skin_drawing.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString page =
      QString::fromStdString(service_web_base()) + QStringLiteral("/web_software/");
  QMessageBox box(QMessageBox::Information, QStringLiteral("Morvane 岚屿 升级"),
                  QStringLiteral("岚屿有新版本了。\n请在下面的网页下载并安装新版本:\n") + page);
  box.setWindowIcon(program_icon());
  QPushButton* open = box.addButton(QStringLiteral("打开网页"), QMessageBox::AcceptRole);
  box.addButton(QStringLiteral("关闭"), QMessageBox::RejectRole);
  box.exec();
  if (box.clickedButton() == open) QDesktopServices::openUrl(QUrl(page));
  return 0;
}
