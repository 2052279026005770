#pragma once

#include <string_view>

// One entry per parser of outside input. Each feeds the bytes it is given to the
// parser, checks what must hold of the result whatever the bytes were, and returns
// false when it does not. The fuzz programs and the replay test call the same entries.
using fuzz_entry = bool (*)(std::string_view input);

bool fuzz_split_text(std::string_view input);
bool fuzz_url_encode(std::string_view input);
bool fuzz_track_payload(std::string_view input);
bool fuzz_server_list_text(std::string_view input);
bool fuzz_content_length(std::string_view input);
bool fuzz_native_port(std::string_view input);
bool fuzz_hand_off_frame(std::string_view input);
bool fuzz_version_reply(std::string_view input);
bool fuzz_media_reader(std::string_view input);
bool fuzz_link_text(std::string_view input);
