#pragma once

#include <string>

// What the tray icon, the update notice and the version check ask of the main window.
// Interface thread only.
class i_shell_host {
 public:
  virtual ~i_shell_host() = default;

  // 101 once the service's page has signed the user in.
  virtual int login_state() const = 0;
  virtual std::string user_id() const = 0;
  virtual std::string login_uuid() const = 0;

  // Whether the player panel is playing, and one of its button commands (384
  // previous, 385 pause, 386 next, 388 play).
  virtual bool panel_playing() const = 0;
  virtual void panel_command(int command_id) = 0;

  virtual void show_main_window() = 0;
  virtual void minimise_to_tray() = 0;
  // Saves the lists and ends the program.
  virtual void exit_program() = 0;
  // Ends the program as exit_program does, then starts it again (logging in anew).
  virtual void restart_program() = 0;
};
