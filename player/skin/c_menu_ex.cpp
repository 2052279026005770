#include "skin/c_menu_ex.h"

#include <QCursor>
#include <QMenu>
#include <algorithm>

std::unique_ptr<QMenu> c_menu_ex::build(const std::vector<item>& table,
                                        const std::vector<int>& removed_positions, QWidget* owner) {
  auto menu = std::make_unique<QMenu>(owner);
  for (size_t position = 0; position < table.size(); ++position) {
    const bool removed = std::find(removed_positions.begin(), removed_positions.end(),
                                   static_cast<int>(position)) != removed_positions.end();
    if (removed) continue;
    const item& entry = table[position];
    if (entry.id == 0 && entry.text.isEmpty()) {
      menu->addSeparator();
    } else {
      menu->addAction(entry.text)->setData(entry.id);
    }
  }
  return menu;
}

int c_menu_ex::track(const std::vector<item>& table, const std::vector<int>& removed_positions,
                     QWidget* owner) {
  std::unique_ptr<QMenu> menu = build(table, removed_positions, owner);
  QAction* chosen = menu->exec(QCursor::pos());
  return chosen ? chosen->data().toInt() : 0;
}
