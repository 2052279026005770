#pragma once

// Request kinds of the HTTP worker and the numbers of the replies it sends.
namespace http_request_kind {
inline constexpr int album_notice = 0;          // GET, reply discarded
inline constexpr int play_notice = 1000;        // reply 1226 to the main window
inline constexpr int open_stream = 1001;        // reply 1227 to the main window
inline constexpr int server_lists = 1003;       // reply 1228 to the dialog
inline constexpr int server_list_edit = 1004;   // reply 1229 to the dialog
inline constexpr int server_list_items = 1006;  // reply 1231 to the dialog
}  // namespace http_request_kind

namespace http_reply_message {
inline constexpr int play_notice_done = 1226;
inline constexpr int stream_opened = 1227;
inline constexpr int server_lists = 1228;
inline constexpr int server_list_edit = 1229;
inline constexpr int server_list_items = 1231;
inline constexpr int download_finished = 1422;
}  // namespace http_reply_message
