#pragma once

#include <string>

// Loads the plug-in library com/<file_name> of the program folder and calls its
// DllRegisterServer; the library is unloaded again only when that export was found.
// A missing library or export is skipped without a word. True when it was called.
bool register_plugin(const std::string& file_name);
