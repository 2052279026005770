#pragma once

// What the skinned dialog frame needs of the notification-area window: the frame's third
// title button asks it to show the tray menu (the message 0x580 of the tray window).
// Implementer planned: the tray icon window (player/shell/); the frame only holds a
// pointer to it.
class i_tray_window {
 public:
  static constexpr int show_menu_message = 0x580;

  virtual ~i_tray_window() = default;
  virtual void show_tray_menu() = 0;
};
