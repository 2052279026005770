#include "service/service_addresses.h"

#include "service/service_endpoints.h"
#include "service/service_hosts.h"

namespace {

constexpr int media_library_entry = 3;
constexpr int tool_root_entry = 4;
constexpr int stream_entry = 7;
constexpr int play_notice_entry = 8;
constexpr int file_size_entry = 18;
constexpr int auto_login_entry = 35;

}  // namespace

std::string media_address(const std::string& relative_path) {
  return get_service_url(media_library_entry) + relative_path;
}

std::string play_notice_address(const std::string& file_name, const std::string& user_id) {
  return get_service_url(play_notice_entry) + file_name + "&v_user_id=" + user_id;
}

std::string stream_address(const std::string& file_name, const std::string& user_id,
                           const std::string& uuid) {
  return get_service_url(stream_entry) + file_name + "&v_cmd=0&vuserid=" + user_id +
         "&vuuid=" + uuid;
}

std::string size_address() {
  return get_service_url(file_size_entry) + "?v_cmd=0";
}

std::string user_uuid_address() {
  return get_service_url(tool_root_entry) + user_uuid_path;
}

std::string auto_login_home_address(const std::string& uuid) {
  return get_service_url(auto_login_entry) + "?vuuid=" + uuid + "&vpath=" + service_web_base();
}

std::string auto_login_channel_address(const std::string& uuid, const std::string& user_id) {
  return auto_login_home_address(uuid) + "/channel/user/default/?userId=" + user_id;
}
