#pragma once

// The separators of the service's text records as the play lists read them: in page
// payloads and title or album replies, records are parted by six grave accents and
// fields by six bars (split_text takes every character of a separator on its own).
inline constexpr const char* record_separator = "``````";
inline constexpr const char* field_separator = "||||||";
