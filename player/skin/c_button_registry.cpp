#include "skin/c_button_registry.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/c_config_store.h"
#include "common/config_entries.h"

std::vector<c_button_registry::entry>& c_button_registry::entries() {
  static std::vector<entry> list;
  return list;
}

c_button_ex* c_button_registry::create(int kind, int group, const QString& caption,
                                       const QRect& rect, int control_id, QWidget* owner) {
  auto* button = new c_button_ex(kind, caption, rect, control_id, owner);
  button->show();
  entries().push_back({group, button, owner});
  return button;
}

c_button_ex* c_button_registry::create_check_item(const QString& caption, const QRect& rect,
                                                  int control_id, QWidget* owner, int group) {
  return create(c_button_ex::check_item, group, caption, rect, control_id, owner);
}

c_button_ex* c_button_registry::create_default_button(const QString& caption, const QRect& rect,
                                                      int control_id, QWidget* owner) {
  return create(c_button_ex::default_push, no_group, caption, rect, control_id, owner);
}

c_button_ex* c_button_registry::create_second_button(const QString& caption, const QRect& rect,
                                                     int control_id, QWidget* owner) {
  return create(c_button_ex::second_push, no_group, caption, rect, control_id, owner);
}

void c_button_registry::select_in_group(int control_id) {
  auto& list = entries();
  auto chosen = std::find_if(list.begin(), list.end(), [control_id](const entry& e) {
    return e.button && e.button->control_id() == control_id;
  });
  if (chosen == list.end()) return;
  for (entry& e : list) {
    if (e.group == chosen->group && e.button) e.button->set_check(0);
  }
  chosen->button->set_check(1);
}

int c_button_registry::first_checked_id(int first, int last) {
  if (first > last || first == 0 || last == 0) return 0;
  std::vector<std::string> entries;
  for (int id = first; id <= last; ++id) entries.push_back(config_entries::button_state(id));
  const std::vector<int> states =
      c_config_store::read_ints(entries, config_entries::button_state_default);
  const auto checked = std::find(states.begin(), states.end(), 1);
  return checked == states.end() ? first : first + static_cast<int>(checked - states.begin());
}

void c_button_registry::restore_group(int first, int last) {
  const int id = first_checked_id(first, last);
  if (id != 0) select_in_group(id);
}

void c_button_registry::save_states(const QWidget* owner) {
  for (const entry& e : entries()) {
    if (e.owner != owner || !e.button) continue;
    c_config_store::write_int(config_entries::button_state(e.button->control_id()),
                              e.button->state().checked);
  }
}

void c_button_registry::release_buttons_of(const QWidget* owner) {
  auto owned = [owner](const entry& e) { return e.owner == owner; };
  for (const entry& e : entries()) {
    if (owned(e)) delete e.button.data();
  }
  std::erase_if(entries(), owned);
}

int c_button_registry::count_of(const QWidget* owner) {
  return static_cast<int>(
      std::count_if(entries().begin(), entries().end(),
                    [owner](const entry& e) { return owner == nullptr || e.owner == owner; }));
}
