#pragma once

#include <string>

// The path the login hand-over appends to entry 4 (which already ends in "/", so the
// request path starts with two slashes; it is sent that way).
inline constexpr const char* user_uuid_path = "/web_software/get_user_uuid.aspx";

// Addresses composed from the endpoint table and the session parameters. No value is
// percent-encoded here; a caller that needs it encodes before passing it in.

// Entry 3 + the track's relative path in the media library.
std::string media_address(const std::string& relative_path);
// Entry 8 + file name + "&v_user_id=" + user id.
std::string play_notice_address(const std::string& file_name, const std::string& user_id);
// Entry 7 + file name + "&v_cmd=0&vuserid=" + user id + "&vuuid=" + uuid.
std::string stream_address(const std::string& file_name, const std::string& user_id,
                           const std::string& uuid);
// Entry 18 + "?v_cmd=0".
std::string size_address();
// Entry 4 + the uuid page: what the login hand-over GETs for login_uuid.
std::string user_uuid_address();
// Entry 35 + "?vuuid=" + uuid + "&vpath=" + web base.
std::string auto_login_home_address(const std::string& uuid);
// As above, landing on the user's channel.
std::string auto_login_channel_address(const std::string& uuid, const std::string& user_id);
