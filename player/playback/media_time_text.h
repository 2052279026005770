#pragma once

#include <cstdint>
#include <string>

// The elapsed and total time as the player panel shows them, from 100-nanosecond
// units: "01:05 / 03:00 ", with an hour part only where there are whole hours.
std::string media_time_text(std::uint64_t position, std::uint64_t duration);
