#include "service_lists/c_list_fill_state.h"

c_list_fill_state::c_list_fill_state(c_list_ctrl_ex* list, QObject* parent)
    : QObject(parent), list_(list) {}

int c_list_fill_state::item_count() const {
  return list_ ? list_->count() : 0;
}

std::optional<int> c_list_fill_state::last_item_album_resolved() const {
  if (!list_ || list_->count() == 0) return std::nullopt;
  return list_->item(list_->count() - 1).album_resolved;
}
