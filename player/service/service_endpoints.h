#pragma once

#include <string>

// The numbered table of service endpoints. Every feature names a service address by
// its entry number here.
enum class service_host { tool, web };

inline constexpr int service_endpoint_count = 42;

// The tool base followed by the entry's path (entries 35 and 38: the web base), or
// "" for an index outside 0..41.
std::string get_service_url(int index);
