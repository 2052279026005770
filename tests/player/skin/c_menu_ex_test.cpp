#include "skin/c_menu_ex.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "support/skin_test_support.h"

namespace {

const std::vector<c_menu_ex::item> table = {
    {388, QStringLiteral("播放")},
    {385, QStringLiteral("暂停")},
    {0, {}},
    {384, QStringLiteral("上一首")},
    {386, QStringLiteral("下一首")},
    {32830, QStringLiteral("系统设置")},
};

// "id:text" per action, "-" for a separator.
std::vector<std::string> shape(const QMenu& menu) {
  std::vector<std::string> out;
  for (QAction* action : menu.actions()) {
    out.push_back(action->isSeparator() ? std::string("-")
                                        : std::to_string(action->data().toInt()) + ":" +
                                              action->text().toStdString());
  }
  return out;
}

TEST(c_menu_ex_test, leaves_out_the_listed_positions_of_the_table) {
  struct {
    std::vector<int> removed;
    std::vector<std::string> expected;
  } rows[] = {
      {{}, {"388:播放", "385:暂停", "-", "384:上一首", "386:下一首", "32830:系统设置"}},
      {{1}, {"388:播放", "-", "384:上一首", "386:下一首", "32830:系统设置"}},
      // Positions name the table as given, whatever order they come in.
      {{5, 0, 2}, {"385:暂停", "384:上一首", "386:下一首"}},
      {{-1, 6, 40}, {"388:播放", "385:暂停", "-", "384:上一首", "386:下一首", "32830:系统设置"}},
  };
  for (const auto& row : rows) {
    QWidget owner;
    std::unique_ptr<QMenu> menu = c_menu_ex::build(table, row.removed, &owner);
    EXPECT_EQ(shape(*menu), row.expected);
    EXPECT_EQ(menu->parentWidget(), &owner);
  }
}

TEST(c_menu_ex_test, nests_sub_menus_and_draws_the_default_item_bold) {
  const std::vector<c_menu_ex::item> nested = {
      {32825, QStringLiteral("播放/暂停")},
      {0, QStringLiteral("工具设置"), {{32830, QStringLiteral("系统设置")}}},
      {0,
       QStringLiteral("帮助"),
       {{0, QStringLiteral("关于"), {{32775, QStringLiteral("版本")}, {0, {}}}}}},
      {32779, QStringLiteral("显示主窗口")},
  };
  QWidget owner;
  std::unique_ptr<QMenu> menu = c_menu_ex::build(nested, {}, &owner, 32779);
  const QList<QAction*> top = menu->actions();
  ASSERT_EQ(top.size(), 4);
  ASSERT_NE(top[1]->menu(), nullptr);
  EXPECT_EQ(top[1]->text(), QStringLiteral("工具设置"));
  EXPECT_EQ(shape(*top[1]->menu()), std::vector<std::string>{"32830:系统设置"});
  QMenu* about = top[2]->menu()->actions().value(0)->menu();
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(shape(*about), (std::vector<std::string>{"32775:版本", "-"}));
  EXPECT_EQ(menu->defaultAction(), top[3]);
  EXPECT_TRUE(top[3]->font().bold());
  EXPECT_FALSE(top[0]->font().bold());
  // Without a default nothing is bold.
  std::unique_ptr<QMenu> plain = c_menu_ex::build(nested, {}, &owner);
  EXPECT_EQ(plain->defaultAction(), nullptr);
  EXPECT_FALSE(plain->actions()[3]->font().bold());
}

}  // namespace

namespace {

// Answers the next popup menu: picks the entry `steps` down from the top, or dismisses it.
void answer_popup(int steps) {
  QTimer::singleShot(50, [steps] {
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    if (steps < 0) return QTest::keyClick(popup, Qt::Key_Escape);
    for (int i = 0; i < steps; ++i) QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Return);
  });
}

TEST(c_menu_ex_test, track_returns_the_chosen_id_or_0_when_dismissed) {
  QWidget owner;
  owner.show();
  answer_popup(2);  // the first Down selects the first entry; separators are skipped
  EXPECT_EQ(c_menu_ex::track(table, {1}, &owner), 384);
  answer_popup(-1);
  EXPECT_EQ(c_menu_ex::track(table, {}, &owner), 0);
}

}  // namespace
