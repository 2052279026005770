#pragma once

#include <httplib.h>

#include "service_state.h"

namespace morvane_service {

// The web_software pages that meter music downloads for the signed-in user: a daily
// allowance of free downloads and, once it is used up, the points-for-downloads service.
//   down_music_number_new_0.aspx?vid=U&vpath=P    downloads left today, or the
//                                                  allowance-exhausted marker at 0
//   get_morvane_status.aspx?v_cmd=0               "0" when the day's downloads (free or
//                                                  paid) are used up
//                              ?v_cmd=1           "0" when the points service is off
//                              ?v_cmd=2           "1" when the points cover the last track asked
//   open_my_service.aspx?v_type=0                 switches the points service on: "1", or "0"
//                                                 for a user without points
//   is_down_music_free.aspx?v_file_name=F         "1" for a track free of points
//   down_music_album_can_be_down_now.aspx?v_m_id=F   "no" for an album closed for download
//   down_music_one_music_value.aspx               the price of the last track asked, in points
//   down_music_number_consume_JF.aspx?v_file_name=F  takes the track's price off the points
//   down_music_number_new.aspx?vcmd=0&vid=U&vpath=P  counts a download against the allowance
// Every user starts the day with 3 free downloads out of 10 in all, 10 points and the points
// service off; the tracks of "Hill Songs 山之歌" cost nothing, the album "Odd Files 怪文件" is
// closed, any other track costs 2 points. Without a session the pages answer the empty text. Tests
// also have
//   /test/downloads/set?v_allowance=N&v_downloads=N&v_points=N&v_points_service=0|1
//                              (any of them)
//   /test/downloads/requests   every address asked above, one a line
void register_download_pages(httplib::Server& server, service_state& state);

// The reply of the first page once the day's allowance is used up.
inline constexpr const char* allowance_exhausted_marker =
    "失败0失败1失败2失败3失败4失败5失败6失败7失败8失败9失败10失败11失败12失败13失败14失败15失败16"
    "失败17失败18失败19失败20失败21";

}  // namespace morvane_service
