#include "common/config_entries.h"

namespace config_entries {

std::string current_item_index(int list_number) {
  return "m_n_current_play_item_index_" + std::to_string(list_number);
}

std::string button_state(int control_id) {
  return "c_button_ex." + std::to_string(control_id);
}

}  // namespace config_entries
