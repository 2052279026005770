#include "browser/edit_menu.h"

namespace edit_menu {

const std::vector<c_menu_ex::item>& table() {
  static const std::vector<c_menu_ex::item> items = {
      {command_undo, QStringLiteral("撤销")},   {command_cut, QStringLiteral("剪切")},
      {command_copy, QStringLiteral("复制")},   {command_paste, QStringLiteral("粘贴")},
      {command_delete, QStringLiteral("删除")}, {command_select_all, QStringLiteral("全选")},
  };
  return items;
}

std::vector<int> removed_positions(bool editable, bool has_selection) {
  std::vector<int> removed;
  if (editable) return removed;
  const auto& items = table();
  for (int position = 0; position < static_cast<int>(items.size()); ++position) {
    const int id = items[static_cast<std::size_t>(position)].id;
    const bool kept = id == command_select_all || (id == command_copy && has_selection);
    if (!kept) removed.push_back(position);
  }
  return removed;
}

}  // namespace edit_menu
