#pragma once

class QWidget;
class i_track_player;
class c_media_play_by_memory_stream;

// The player panel (the strip under the browser, child window 369) as the main window
// drives it: placed by the layout, shown and hidden by the network watch and the login,
// sent commands, and the owner of the playback engine that messages 1226 and 1227 reach.
// The main window works without one (no strip, nothing plays) until it is attached.
class i_player_panel {
 public:
  static constexpr int control_id = 369;
  // Commands of the panel's buttons that the main window and the tray send.
  static constexpr int command_previous = 384;
  static constexpr int command_pause = 385;
  static constexpr int command_next = 386;
  static constexpr int command_play = 388;

  virtual ~i_player_panel() = default;
  // The strip; the panel owns it (and its buttons), so they go with the panel.
  virtual QWidget* widget() = 0;
  // WM_COMMAND id, run on the interface thread.
  virtual void command(int id) = 0;
  // The panel button with this id, for its tooltip; nullptr when it has none.
  virtual QWidget* button(int id) = 0;
  virtual i_track_player& track_player() = 0;
  // Whether the user wants sound (play pressed, not paused).
  virtual bool playing() const = 0;
  virtual c_media_play_by_memory_stream& engine() = 0;
};
