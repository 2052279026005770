#include "skin/c_menu_ex.h"

#include <QCursor>
#include <QMenu>
#include <algorithm>

void c_menu_ex::add_entry(QMenu& menu, const item& entry, int default_id) {
  if (!entry.children.empty()) {
    QMenu* sub_menu = menu.addMenu(entry.text);
    for (const item& child : entry.children) add_entry(*sub_menu, child, default_id);
    return;
  }
  if (entry.id == 0 && entry.text.isEmpty()) {
    menu.addSeparator();
    return;
  }
  QAction* action = menu.addAction(entry.text);
  action->setData(entry.id);
  if (default_id == 0 || entry.id != default_id) return;
  QFont bold = action->font();
  bold.setBold(true);
  action->setFont(bold);
  menu.setDefaultAction(action);
}

std::unique_ptr<QMenu> c_menu_ex::build(const std::vector<item>& table,
                                        const std::vector<int>& removed_positions, QWidget* owner,
                                        int default_id) {
  auto menu = std::make_unique<QMenu>(owner);
  for (size_t position = 0; position < table.size(); ++position) {
    const bool removed = std::find(removed_positions.begin(), removed_positions.end(),
                                   static_cast<int>(position)) != removed_positions.end();
    if (!removed) add_entry(*menu, table[position], default_id);
  }
  return menu;
}

int c_menu_ex::track(const std::vector<item>& table, const std::vector<int>& removed_positions,
                     QWidget* owner, int default_id) {
  std::unique_ptr<QMenu> menu = build(table, removed_positions, owner, default_id);
  QAction* chosen = menu->exec(QCursor::pos());
  return chosen ? chosen->data().toInt() : 0;
}
