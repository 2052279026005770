#pragma once

#include <string>

// Makes links of a scheme open the player: a desktop entry
// $XDG_DATA_HOME/applications/<scheme>.desktop whose command is the program followed by
// the link (Exec=<program> %u, MimeType=x-scheme-handler/<scheme>;), and that entry
// chosen as the scheme's handler in $XDG_CONFIG_HOME/mimeapps.list. Written at every
// start, so a program that moved points the scheme at its new place at once.
class c_url_protocol {
 public:
  // Failures are not reported; start-up goes on.
  static void register_url_protocol(const std::string& scheme, const std::string& program);

  static std::string desktop_entry_path(const std::string& scheme);
  static std::string mimeapps_path();
  // The entry's text for this scheme and program.
  static std::string desktop_entry(const std::string& scheme, const std::string& program);
  // mimeapps.list text with the scheme's default handler set to desktop_file, every
  // other line kept.
  static std::string with_default_handler(const std::string& mimeapps, const std::string& scheme,
                                          const std::string& desktop_file);
};
