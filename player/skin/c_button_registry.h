#pragma once

#include <QPointer>
#include <QRect>
#include <QString>
#include <vector>

#include "skin/c_button_ex.h"

// The process-wide list of the skinned buttons that dialogs create through the three
// creation operations below, in creation order, each with its radio group (-1 outside
// any group) and the dialog that owns it. Radio groups span dialogs: selecting a button
// clears every button of the same group number, whichever dialog holds it. Checked
// states are remembered in the settings entries "c_button_ex.<control id>".
//
// Threads: GUI thread only, like the buttons themselves.
class c_button_registry {
 public:
  static constexpr int no_group = -1;

  // A check/radio item (kind 1) in `group`.
  static c_button_ex* create_check_item(const QString& caption, const QRect& rect, int control_id,
                                        QWidget* owner, int group);
  // A default push button (kind 2).
  static c_button_ex* create_default_button(const QString& caption, const QRect& rect,
                                            int control_id, QWidget* owner);
  // A push button of the second style (kind 3).
  static c_button_ex* create_second_button(const QString& caption, const QRect& rect,
                                           int control_id, QWidget* owner);

  // Checks the button with this control id and clears the others of its group.
  static void select_in_group(int control_id);
  // The first id of first..last whose stored state is 1; first when none is; 0 when
  // first > last or either is 0.
  static int first_checked_id(int first, int last);
  // Selects first_checked_id(first, last) in its group; nothing for an invalid range.
  static void restore_group(int first, int last);
  // Stores the checked state of every button that `owner` created (push buttons as 0).
  static void save_states(const QWidget* owner);
  // Destroys the buttons that `owner` created and forgets them.
  static void release_buttons_of(const QWidget* owner);

  // How many buttons `owner` has in the registry (all owners for nullptr).
  static int count_of(const QWidget* owner);

 private:
  struct entry {
    int group;
    // Guarded, so a button destroyed with its parent before release_buttons_of is
    // skipped instead of touched.
    QPointer<c_button_ex> button;
    // Compared, never dereferenced: the owner may already be half destroyed.
    const QWidget* owner;
  };

  static c_button_ex* create(int kind, int group, const QString& caption, const QRect& rect,
                             int control_id, QWidget* owner);
  static std::vector<entry>& entries();
};
