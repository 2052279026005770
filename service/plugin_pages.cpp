#include "plugin_pages.h"

#include <string>

#include "page_text.h"

namespace morvane_service {

namespace {

// A text inside a single-quoted script string inside a double-quoted attribute.
std::string script_text(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\'':
        out += "\\'";
        break;
      case '"':
        out += "&quot;";
        break;
      case '<':
        out += "\\x3c";
        break;
      case '&':
        out += "&amp;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string track_rows(const catalogue& tracks) {
  std::string rows;
  int number = 0;
  for (const auto& track : tracks.tracks()) {
    if (track.kind != "tone") continue;
    rows += "<tr><td>" + html_escape(track.title_zh) + "</td><td>" + html_escape(track.title_en) +
            "</td><td><button onclick=\"play_one('" +
            script_text(track_record(tracks, track, ++number)) +
            "')\">播放 Play</button></td></tr>\n";
  }
  return rows;
}

std::string all_tracks(const catalogue& tracks) {
  std::string list;
  int number = 0;
  for (const auto& track : tracks.tracks()) {
    if (track.kind != "tone") continue;
    if (!list.empty()) list += record_separator;
    list += track_record(tracks, track, ++number);
  }
  return list;
}

std::string play_page(const service_state& state) {
  return R"html(<!DOCTYPE html>
<html lang="zh-CN"><head><meta charset="utf-8"><title>岚屿音乐 - 在播放器中收听</title>
<style>
body { font-family: "WenQuanYi Micro Hei", sans-serif; background: #f4f2f8; color: #1b1629; margin: 24px; }
button { background: #4bb130; color: #fff; border: 0; padding: 4px 14px; }
td { padding: 4px 8px; border-bottom: 1px solid #ddd; }
#status { color: #534e60; }
</style></head><body>
<object id="core" classid="clsid:DC1D8B97-BC6B-4707-8570-3E8C07A478BF" width="0" height="0"></object>
<h2>在岚屿播放器中收听 Listen in the Morvane player</h2>
<p id="status"></p>
<p><button id="play_all" onclick="play_all()">全部播放 Play all</button>
<button id="about" onclick="core.core_about()">关于 About</button></p>
<table>
)html" + track_rows(state.tracks) +
         R"html(</table>
<script>
var all_music = ')html" +
         script_text(all_tracks(state.tracks)) + R"html(';
// One track: the control made by script, as old pages did.
function play_one(record) {
  try {
    new ActiveXObject("tessaly.core").core_play_one_music(record);
  } catch (e) {
    document.getElementById("status").textContent = "请先安装岚屿播放器 Install the Morvane player first";
  }
}
// The whole list: the control the page's <object> element holds.
function play_all() {
  if (typeof core.core_play_all_music !== "function") {
    document.getElementById("status").textContent = "请先安装岚屿播放器 Install the Morvane player first";
    return;
  }
  core.core_play_all_music(all_music);
}
document.getElementById("status").textContent =
    typeof core.core_current_version === "number"
        ? "控件版本 Control version " + core.core_current_version
        : "未找到控件 Control not found";
</script>
</body></html>
)html";
}

}  // namespace

void register_plugin_pages(httplib::Server& server, service_state& state) {
  server.Get("/web_client/play_in_player.aspx",
             [&state](const httplib::Request&, httplib::Response& response) {
               response.set_content(play_page(state), "text/html; charset=utf-8");
             });
}

}  // namespace morvane_service
