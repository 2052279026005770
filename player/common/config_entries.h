#pragma once

#include <string>

// The entries of the settings section "morvane.config" and what a read gives when an
// entry is missing. Every part of the player names its entries through here.
namespace config_entries {

// Full path of the player program, written at every start, read by the plug-in.
inline constexpr const char* path = "path";

// Skin folder name under "pics/".
inline constexpr const char* skin_dir = "str_skin_dir";
inline constexpr const char* skin_dir_default = "murrey";

// Playback volume in percent; the panel takes values outside 0..100 as the default.
inline constexpr const char* volume_percent = "m_x_buglet_volume.n_percent";
inline constexpr int volume_percent_default = 81;

// Which local list holds the playing position: 0 = play list, 1 = category list.
inline constexpr const char* current_play_list_id = "current_play_play_list_id";
inline constexpr int current_play_list_id_default = 0;

// Which tab of the play list panel is shown: 0 = play list, 1 = category list.
inline constexpr const char* current_show_id = "n_current_show_id";
inline constexpr int current_show_id_default = 0;

// Row index of the current item of list 0 or 1.
std::string current_item_index(int list_number);
inline constexpr int current_item_index_default = 0;

// The track last heard (its stream address) and how far into it, in milliseconds,
// so a restart carries on where the listening stopped.
inline constexpr const char* resume_track = "str_resume_track";
inline constexpr const char* resume_position_ms = "n_resume_position_ms";

// Checked state of the skinned check box or radio button with this control id.
std::string button_state(int control_id);
inline constexpr int button_state_default = 0;

// The entries above as the player reads them, each with its own default.
int read_volume_percent();  // a stored value outside 0..100 gives the default
int read_current_play_list_id();
int read_current_show_id();
int read_current_item_index(int list_number);
std::string read_skin_dir();

}  // namespace config_entries
