#pragma once

#include <string>

// Paths that features append to entry 4 (which already ends in "/", so the request
// path starts with two slashes; it is sent that way).
inline constexpr const char* user_uuid_path = "/web_software/get_user_uuid.aspx";
inline constexpr const char* last_version_path = "/web_software/get_last_version.aspx";
inline constexpr const char* current_playing_album_path =
    "/web_software/user_current_playing_album.aspx?";
// Appended to a base that the player panel chooses.
inline constexpr const char* album_detail_path = "/web_client/content/album_detail.aspx?";

// Addresses composed from the endpoint table and the session parameters. No value is
// percent-encoded here; a caller that needs it encodes before passing it in.

// Entry 3 + the track's relative path in the media library.
std::string media_address(const std::string& relative_path);
// The part after the last "/", or the whole address when it has none.
std::string media_file_name(const std::string& media_address);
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
