#include "service/service_endpoints.h"

#include <array>

#include "service/service_hosts.h"

namespace {

struct endpoint {
  const char* path;
  service_host host;
};

constexpr auto tool = service_host::tool;
constexpr auto web = service_host::web;

constexpr std::array<endpoint, service_endpoint_count> endpoints = {{
    {"/temp/custom_ie.aspx", tool},
    {"/web_client/default.aspx", tool},
    {"/web_software/get_my_play_list.aspx", tool},
    {"/media.lib/", tool},
    {"/", tool},
    {"/web_software/down_music_number_new.aspx", tool},
    {"/web_software/is_connection.aspx", tool},
    {"/web_software/media_player_current_play_file_redirect.aspx?v_file_name=", tool},
    {"/web_software/media_player_current_play_file.aspx?v_file_name=", tool},
    {"/web_software/down_music_file_ext.aspx?v_file_name=", tool},
    {"/web_software/media_player_current_play_file_session_reload.aspx?v_user_id=", tool},
    {"/web_software/get_user_picture.aspx?", tool},
    {"/web_software/get_user_picture_user_id.aspx", tool},
    {"/web_software/get_user_home.aspx?v_user_id=", tool},
    {"/web_software/down_music_number_new_0.aspx", tool},
    {"/web_software/get_morvane_status.aspx?v_cmd=", tool},
    {"/web_software/down_music_number_applicant.aspx", tool},
    {"/web_software/down_music_number_consume_JF.aspx?v_file_name=", tool},
    {"/web_software/get_music_file_size.aspx", tool},
    {"/web_client/default.aspx", tool},
    {"/web_software/is_down_music_free.aspx?v_file_name=", tool},
    {"/web_software/down_music_one_music_value.aspx", tool},
    {"/web_client/down_music_ad.aspx", tool},
    {"/web_software/ad_get_ad_information.aspx?v_type=", tool},
    {"/web_software/open_my_service.aspx?v_type=", tool},
    {"/web_software/config_by_system.aspx", tool},
    {"/web_software/down_music_url.aspx", tool},
    {"/web_software/down_music_get_music_title.aspx", tool},
    {"/web_software/down_music_album_can_be_down_now.aspx", tool},
    {"/web_software/music_item_get_album_detail_and_duration.aspx", tool},
    {"/web_software/play_list_get_all_play_list_on_server.aspx", tool},
    {"/web_software/play_list_create_a_play_list_on_server.aspx", tool},
    {"/web_software/play_list_delx_a_play_list_on_server.aspx", tool},
    {"/web_software/play_list_save_play_items.aspx", tool},
    {"/web_software/play_list_down_play_items.aspx", tool},
    {"/comm/user_login_in.aspx", web},
    {"/web_client/player_ad.aspx", tool},
    {"/web_software/play_list_check_user_permission.aspx", tool},
    {"/channel/user/default/service.aspx", web},
    {"/web_software/play_list_save_play_items_by_xml.aspx", tool},
    {"/web_software/play_list_current_have_the_number_of_music_items.aspx", tool},
    {"/web_software/play_list_get_max_capacity_of_play_list.aspx", tool},
}};

}  // namespace

std::string get_service_url(int index) {
  if (index < 0 || index >= service_endpoint_count) return {};
  const auto& entry = endpoints[static_cast<std::size_t>(index)];
  return (entry.host == service_host::web ? service_web_base() : service_tool_base()) + entry.path;
}
