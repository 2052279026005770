#pragma once

#include <vector>

#include "skin/c_menu_ex.h"

// The only commands an embedded page's context menu offers: the editing commands that
// apply where the user clicked. Navigation, view-source, print, link and image entries
// never appear.
namespace edit_menu {

enum command_id {
  command_undo = 43,
  command_cut = 16,
  command_copy = 15,
  command_paste = 26,
  command_delete = 17,
  command_select_all = 31,
};

// Undo, cut, copy, paste, delete and select all, in that order.
const std::vector<c_menu_ex::item>& table();

// The table positions to leave out: in an editable field every command stays; elsewhere
// only select all, and copy while there is a selection.
std::vector<int> removed_positions(bool editable, bool has_selection);

}  // namespace edit_menu
