#pragma once

#include <string>

// The service's two hosts, each an "http://" base without a trailing slash. They are
// fixed when the program is built; an environment variable of the same name
// (MORVANE_TOOL_BASE, MORVANE_WEB_BASE) overrides each when the program runs.

// Serves the web_software and web_client pages, the media library and custom_ie.
std::string service_tool_base();
// The public web site: user login and user channel pages.
std::string service_web_base();
