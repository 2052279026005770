#pragma once

#include <string>

#include "catalogue.h"

namespace morvane_service {

// How the service's replies and pages separate records and their fields.
inline constexpr const char* field_separator = "||||||";
inline constexpr const char* record_separator = "``````";

// A text safe inside HTML element content and quoted attribute values.
std::string html_escape(const std::string& text);

// A track as pages hand it to the player: English and Chinese titles, each tagged with
// "#" and the track's number (the player cuts the tag off), the track's path, and the
// album picture address, which names the album by its number.
std::string track_record(const catalogue& tracks, const catalogue_track& track, int number);

}  // namespace morvane_service
