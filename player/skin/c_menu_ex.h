#pragma once

#include <QString>
#include <memory>
#include <vector>

class QMenu;
class QWidget;

// A popup menu built from a table of command ids and texts, with some entries left out
// by their position in the table (the tray menu hides entries that do not apply). An
// entry may open a sub-menu, and one command may be the default item, drawn in bold.
class c_menu_ex {
 public:
  // An entry; id 0 with an empty text is a separator, an entry with children opens them
  // as a sub-menu titled by its text.
  struct item {
    int id;
    QString text;
    std::vector<item> children = {};
  };

  // The menu of `table` without the entries at `removed_positions` (positions in the
  // top level of the table as given; unknown positions are ignored). Each action's data
  // is its id; the action of `default_id`, at any depth, is the menu's default and bold.
  static std::unique_ptr<QMenu> build(const std::vector<item>& table,
                                      const std::vector<int>& removed_positions, QWidget* owner,
                                      int default_id = 0);
  // Shows that menu at the cursor and returns the chosen id, 0 when dismissed.
  static int track(const std::vector<item>& table, const std::vector<int>& removed_positions,
                   QWidget* owner, int default_id = 0);

 private:
  static void add_entry(QMenu& menu, const item& entry, int default_id);
};
