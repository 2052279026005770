#pragma once

// The player's own version, shown to the user, and its build number, which the
// service's version reply is compared with.
inline constexpr const char* program_version_text = "beta 2.0.0.0";
inline constexpr int program_build = 34;
