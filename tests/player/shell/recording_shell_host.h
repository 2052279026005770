#pragma once

#include <string>
#include <vector>

#include "shell/i_shell_host.h"

// Stands in for the main window, which the tray and the update notice only reach
// through this interface; it records what they asked of it.
class recording_shell_host : public i_shell_host {
 public:
  int login_state() const override { return login_state_; }
  std::string user_id() const override { return "12"; }
  std::string login_uuid() const override { return "u-7 "; }
  bool panel_playing() const override { return playing_; }
  void panel_command(int command_id) override { calls.push_back(std::to_string(command_id)); }
  void show_main_window() override { calls.push_back("show"); }
  void minimise_to_tray() override { calls.push_back("minimise"); }
  void exit_program() override { calls.push_back("exit"); }
  void restart_program() override { calls.push_back("exit and start again"); }

  int login_state_ = 0;
  bool playing_ = false;
  std::vector<std::string> calls;
};
