#pragma once

#include "common/bundled_library_path.h"

// Loads the library bundled_library_path finds (it stays loaded for the life of the process) and
// looks up one of its entries; nothing, and a log line about the "what" library, when either fails.
void* bundled_library_entry(const char* file_name, const char* build_folder, const char* entry,
                            const char* what);
