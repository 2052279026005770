// Runs on a private X display with a tray host (scripts/with-tray-display): the icon is
// clicked through the X server as a user would click it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QProcess>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>

#include "recording_shell_host.h"
#include "shell/c_shell_notify.h"
#include "support/qt_wait.h"

namespace {

// The icon's own window, once the tray host has taken it in.
QWidget* icon_window() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->inherits("QSystemTrayIconSys") && widget->isVisible()) return widget;
  }
  return nullptr;
}

void click_icon(QWidget& icon, const QString& button, int clicks) {
  const int status = QProcess::execute(
      "xdotool", {"mousemove", "--window", QString::number(icon.winId()), "8", "8", "click",
                  "--repeat", QString::number(clicks), "--delay", "60", button});
  ASSERT_EQ(status, 0);
}

TEST(tray_icon, appears_and_opens_its_menu_and_the_main_window) {
  ASSERT_TRUE(wait_until([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, 5000));
  recording_shell_host host;
  QWidget main_window;
  c_shell_notify tray(host, &main_window);
  tray.create();
  ASSERT_TRUE(wait_until([] { return icon_window() != nullptr; }, 5000));
  EXPECT_TRUE(tray.icon()->toolTip().isEmpty());

  QString default_item;
  bool bold = false;
  QTimer watcher;
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    watcher.stop();
    if (QAction* chosen = menu->defaultAction()) {
      default_item = chosen->text();
      bold = chosen->font().bold();
    }
    QTest::keyClick(menu, Qt::Key_Escape);
  });
  watcher.start(20);
  // The tray host may still be taking the icon in when the first click comes: a user
  // would click again, and so does the test.
  for (int attempt = 0; attempt < 5 && default_item.isEmpty(); ++attempt) {
    click_icon(*icon_window(), "3", 1);
    wait_until([&] { return !default_item.isEmpty(); }, 2000);
  }
  ASSERT_FALSE(default_item.isEmpty()) << "no menu after five right clicks";
  EXPECT_EQ(default_item, QStringLiteral("显示主窗口"));
  EXPECT_TRUE(bold);
  EXPECT_TRUE(host.calls.empty());

  for (int attempt = 0; attempt < 5 && host.calls.empty(); ++attempt) {
    click_icon(*icon_window(), "1", 2);
    wait_until([&] { return !host.calls.empty(); }, 2000);
  }
  EXPECT_EQ(host.calls, std::vector<std::string>{"show"});
  tray.remove();
}

}  // namespace
