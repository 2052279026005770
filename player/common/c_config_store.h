#pragma once

#include <string>
#include <vector>

// The per-user settings section "morvane.config": every persistent setting of the player
// is one named entry there. Each call opens the store, reads or writes one value and
// closes it again; there is no cache, so a value written here is seen at once by every
// other reader, including the plug-in's own process, which reads "path".
//
// Threads: callers on any thread may use it at the same time; every call works on its
// own settings object, calls of one process take turns, and the settings file itself is
// locked while it is written.
class c_config_store {
 public:
  static constexpr const char* organisation = "morvane";
  static constexpr const char* application = "morvane";
  static constexpr const char* section = "morvane.config";

  // The stored number, or default_value when the entry is missing or is not a 32-bit
  // integer (a text, an empty value, a number out of range).
  static int read_int(const std::string& entry, int default_value);
  // Several numbers, as read_int would give each, through one open of the store (for
  // readers that look at a group of entries several times a second).
  static std::vector<int> read_ints(const std::vector<std::string>& entries, int default_value);
  // The stored text, or default_value when the entry is missing.
  static std::string read_string(const std::string& entry, const std::string& default_value);
  // False when the store could not be written; callers may ignore it.
  static bool write_int(const std::string& entry, int value);
  static bool write_string(const std::string& entry, const std::string& value);
};
