#include "c_menu_ex.h"

#include <gtest/gtest.h>

#include <QMenu>

#include "skin_test_support.h"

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

}  // namespace
