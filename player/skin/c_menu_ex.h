#pragma once

#include <QString>
#include <memory>
#include <vector>

class QMenu;
class QWidget;

// A popup menu built from a table of command ids and texts, with some entries left out
// by their position in the table (the tray menu hides entries that do not apply).
class c_menu_ex {
 public:
  // An entry; id 0 with an empty text is a separator.
  struct item {
    int id;
    QString text;
  };

  // The menu of `table` without the entries at `removed_positions` (positions in the
  // table as given; unknown positions are ignored). Each action's data is its id.
  static std::unique_ptr<QMenu> build(const std::vector<item>& table,
                                      const std::vector<int>& removed_positions, QWidget* owner);
  // Shows that menu at the cursor and returns the chosen id, 0 when dismissed.
  static int track(const std::vector<item>& table, const std::vector<int>& removed_positions,
                   QWidget* owner);
};
