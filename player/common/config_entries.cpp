#include "common/config_entries.h"

#include "common/c_config_store.h"

namespace config_entries {

std::string current_item_index(int list_number) {
  return "m_n_current_play_item_index_" + std::to_string(list_number);
}

std::string button_state(int control_id) {
  return "c_button_ex." + std::to_string(control_id);
}

int read_volume_percent() {
  int stored = c_config_store::read_int(volume_percent, volume_percent_default);
  return stored < 0 || stored > 100 ? volume_percent_default : stored;
}

int read_current_play_list_id() {
  return c_config_store::read_int(current_play_list_id, current_play_list_id_default);
}

int read_current_show_id() {
  return c_config_store::read_int(current_show_id, current_show_id_default);
}

int read_current_item_index(int list_number) {
  return c_config_store::read_int(current_item_index(list_number), current_item_index_default);
}

std::string read_skin_dir() {
  return c_config_store::read_string(skin_dir, skin_dir_default);
}

}  // namespace config_entries
