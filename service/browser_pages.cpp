// Threads: handlers run on the server's worker threads; they only read the catalogue and
// the users, which are fixed once listening, and sessions through session_store, which
// locks.
#include "browser_pages.h"

#include <algorithm>
#include <string>
#include <vector>

#include "page_text.h"
#include "session_pages.h"

namespace morvane_service {

namespace {

constexpr const char* html_type = "text/html; charset=utf-8";
constexpr int remembered_name_seconds = 30 * 24 * 3600;

// A text as a single-quoted string inside a <script> element.
std::string script_string(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\'':
        out += "\\'";
        break;
      case '<':
        out += "\\x3c";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  return out + "'";
}

std::string page(const std::string& title, const std::string& body) {
  return R"(<!DOCTYPE html>
<html lang="zh-CN"><head><meta charset="utf-8"><title>)" +
         html_escape(title) + R"(</title>
<style>
body { margin: 0; font-family: "WenQuanYi Micro Hei", sans-serif; background: #f4f2f8; color: #1b1629; }
header { background: #1b1629; color: #ffb243; padding: 14px 24px; font-size: 22px; }
main { padding: 18px 24px; }
.card { background: #fff; border: 1px solid #837f8d; padding: 16px 20px; margin-bottom: 16px; }
h2 { color: #534e60; margin: 0 0 10px; font-size: 18px; }
label { display: inline-block; width: 140px; }
button { background: #4bb130; color: #fff; border: 0; padding: 4px 14px; }
.error { color: #c0392b; }
td { padding: 4px 8px; border-bottom: 1px solid #ddd; }
</style></head><body>
<header>岚屿音乐 Morvane Music</header>
<main>)" +
         body + "</main></body></html>\n";
}

void send_page(httplib::Response& response, const std::string& title, const std::string& body) {
  response.set_content(page(title, body), html_type);
}

std::string cookie_value(const httplib::Request& request, const std::string& name) {
  const std::string header = request.get_header_value("Cookie");
  std::size_t at = 0;
  while (at < header.size()) {
    std::size_t end = header.find(';', at);
    if (end == std::string::npos) end = header.size();
    std::string pair = header.substr(at, end - at);
    pair.erase(0, pair.find_first_not_of(' '));
    if (pair.compare(0, name.size() + 1, name + "=") == 0) return pair.substr(name.size() + 1);
    at = end + 1;
  }
  return "";
}

// --- login -----------------------------------------------------------------------

std::string login_form(const httplib::Request& request, const std::string& error) {
  std::string body = R"(<div class="card"><h2>用户登录 Sign in</h2>)";
  if (!error.empty()) body += "<p class=\"error\">" + html_escape(error) + "</p>";
  body += R"(<form id="login" method="post" action="/comm/user_login_in.aspx">
<label for="v_user_name">用户名 User name</label><input id="v_user_name" name="v_user_name" value=")" +
          html_escape(cookie_value(request, remembered_name_cookie)) + R"("><br>
<label for="v_password">密码 Password</label><input id="v_password" name="v_password" type="password"><br>
<label for="v_remember">记住用户名 Remember me</label><input id="v_remember" name="v_remember" type="checkbox" value="1"><br>
<button id="sign_in" type="submit">登录 Sign in</button></form>
<p><a id="forgot" href="#" onclick="window.open('/comm/find_password.aspx', 'find_password', 'width=420,height=300'); return false;">忘记密码? Forgot your password?</a>
<a id="register" href="/web/Reg/Register.aspx">注册 Register</a></p></div>)";
  return body;
}

void log_in(service_state& state, const httplib::Request& request, httplib::Response& response) {
  const std::string name = request.get_param_value("v_user_name");
  const auto* user = state.users.authenticate(name, request.get_param_value("v_password"));
  if (!user) {
    send_page(response, "岚屿音乐 - 登录",
              login_form(request, "用户名或密码错误 Wrong user name or password"));
    return;
  }
  response.set_header("Set-Cookie", std::string(session_store::cookie_name) + "=" +
                                        state.sessions.create(*user) + "; Path=/; HttpOnly");
  if (request.get_param_value("v_remember") == "1") {
    response.set_header("Set-Cookie",
                        std::string(remembered_name_cookie) + "=" + name +
                            "; Path=/; Max-Age=" + std::to_string(remembered_name_seconds));
  }
  // The start page hands the new login to the player.
  response.set_redirect("/web_client/default.aspx?v_login=1");
}

// --- the catalogue -----------------------------------------------------------------

std::string file_name_of(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::vector<const catalogue_track*> playable_tracks(const catalogue& tracks,
                                                    const std::string& album = "") {
  std::vector<const catalogue_track*> found;
  for (const auto& track : tracks.tracks()) {
    if (track.kind == "tone" && (album.empty() || track.album == album)) found.push_back(&track);
  }
  return found;
}

// The tracks as a script array of records and a table whose buttons hand them over.
std::string track_table(const catalogue& tracks, const std::vector<const catalogue_track*>& shown) {
  std::string records;
  std::string rows;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const std::string n = std::to_string(i);
    records +=
        (i ? ",\n" : "") + script_string(track_record(tracks, *shown[i], static_cast<int>(i) + 1));
    rows += "<tr><td>" + html_escape(shown[i]->title_zh) + "</td><td>" +
            html_escape(shown[i]->title_en) + "</td><td><button id=\"play_" + n +
            "\" onclick=\"play_one(" + n + ")\">播放 Play</button> <button id=\"add_" + n +
            "\" onclick=\"add_to_my_list(" + n + ")\">加入列表 Add</button> <button id=\"down_" +
            n + "\" onclick=\"download(" + script_string(file_name_of(shown[i]->path)) +
            ")\">下载 Download</button></td></tr>\n";
  }
  return "<table>\n" + rows + "</table>\n<script>\nvar records = [" + records +
         "];\nvar record_separator = " + script_string(record_separator) + R"(;
function play_one(i) { window.external.on_dispatch_play_one_music(records[i]); }
function play_all() { window.external.on_dispatch_play_all_music(records.join(record_separator)); }
function add_to_my_list(i) { window.external.on_dispatch_add_file_to_my_play_list(records[i]); }
function download(music_id) { window.external.on_dispatch_down_music(music_id); }
</script>
)";
}

std::string music_list(const service_state& state, const httplib::Request& request) {
  const auto shown = playable_tracks(state.tracks);
  std::string body = R"html(<div class="card"><h2>曲库 Catalogue</h2>
<p><button id="play_all" onclick="play_all()">全部播放 Play all</button></p>
)html" + track_table(state.tracks, shown);
  // Each track asked for plays as the page loads, in the order asked.
  for (std::size_t k = 0; k < request.get_param_value_count("v_play"); ++k) {
    const std::string wanted = request.get_param_value("v_play", k);
    for (std::size_t i = 0; i < shown.size(); ++i) {
      if (file_name_of(shown[i]->path) == wanted) {
        body += "<script>play_one(" + std::to_string(i) + ");</script>\n";
      }
    }
  }
  return body + "</div>";
}

// --- albums ----------------------------------------------------------------------

const std::string* album_named_by(const catalogue& tracks, const std::string& number) {
  for (const auto& track : tracks.tracks()) {
    if (std::to_string(tracks.album_number(track.album)) == number) return &track.album;
  }
  return nullptr;
}

std::string album_section(const std::string& command) {
  if (command == "1") {
    return R"(<div class="card" id="comments"><h2>我要评论 Comments</h2>
<textarea id="comment" rows="3" cols="50"></textarea><br><button id="send_comment">发表 Post</button></div>)";
  }
  if (command == "2") {
    return R"(<div class="card" id="rating"><h2>给专辑打分 Rate this album</h2>
<select id="score"><option>5</option><option>4</option><option>3</option><option>2</option><option>1</option></select>
<button id="send_score">打分 Rate</button></div>)";
  }
  return R"(<div class="card" id="details"><h2>专辑详细信息 Album details</h2></div>)";
}

void album_detail(const service_state& state, const httplib::Request& request,
                  httplib::Response& response) {
  const std::string* album = album_named_by(state.tracks, request.get_param_value("id"));
  if (!album) {
    response.status = 404;
    send_page(response, "岚屿音乐 - 专辑",
              R"(<div class="card"><h2>没有这张专辑 No such album</h2></div>)");
    return;
  }
  const auto shown = playable_tracks(state.tracks, *album);
  send_page(response, "岚屿音乐 - " + *album,
            "<div class=\"card\"><h2 id=\"album\">" + html_escape(*album) + "</h2>" +
                track_table(state.tracks, shown) + "</div>" +
                album_section(request.get_param_value("vcmd")));
}

// --- registration, notices ---------------------------------------------------------

const char* const registration_body = R"(<div class="card"><h2>注册 Register</h2>
<form id="register" method="get" action="/web/Reg/Register.aspx">
<label for="v_new_name">用户名 User name</label><input id="v_new_name" name="v_new_name"><br>
<label for="v_agree">同意条款 I agree</label><input id="v_agree" type="checkbox"><br>
<button type="submit">注册 Register</button></form>
<p><a id="terms" href="#" onclick="window.open('/web/Reg/agreement.aspx', 'agreement', 'width=480,height=360'); return false;">阅读用户协议 Read the terms</a></p></div>)";

const char* const message_body = R"html(<div class="card"><h2>提示 Notices</h2>
<button id="notice" onclick="show_notice()">提示 Notice</button>
<button id="question" onclick="ask()">确认 Question</button>
<p id="answer"></p></div>
<script>
function show_notice() {
  alert('您今天的下载次数已用完 No downloads left today');
  document.getElementById('answer').textContent = 'after notice';
}
function ask() {
  document.getElementById('answer').textContent =
      confirm('确定要删除这个列表吗? Delete this list?') ? 'yes' : 'no';
}
</script>)html";

void register_login_pages(httplib::Server& server, service_state& state) {
  server.Get("/comm/user_login_in.aspx",
             [](const httplib::Request& request, httplib::Response& response) {
               send_page(response, "岚屿音乐 - 登录", login_form(request, ""));
             });
  server.Post("/comm/user_login_in.aspx",
              [&state](const httplib::Request& request, httplib::Response& response) {
                log_in(state, request, response);
              });
  server.Get("/comm/find_password.aspx", [](const httplib::Request&, httplib::Response& response) {
    send_page(response, "岚屿音乐 - 找回密码",
              R"html(<div class="card"><h2>找回密码 Find your password</h2>
<p>请联系客服 Please write to the service desk.</p><button id="close" onclick="window.close()">关闭 Close</button></div>)html");
  });
  server.Get("/comm/user_logout.aspx", [](const httplib::Request&, httplib::Response& response) {
    response.set_header("Set-Cookie",
                        std::string(session_store::cookie_name) + "=; Path=/; Max-Age=0");
    response.set_redirect("/web_client/default.aspx");
  });
}

}  // namespace

void register_browser_pages(httplib::Server& server, service_state& state) {
  register_login_pages(server, state);
  server.Get("/web_client/music_list.aspx",
             [&state](const httplib::Request& request, httplib::Response& response) {
               send_page(response, "岚屿音乐 - 曲库", music_list(state, request));
             });
  server.Get("/web_client/content/album_detail.aspx",
             [&state](const httplib::Request& request, httplib::Response& response) {
               album_detail(state, request, response);
             });
  server.Get("/web/Reg/Register.aspx", [](const httplib::Request&, httplib::Response& response) {
    send_page(response, "岚屿音乐 - 注册", registration_body);
  });
  server.Get("/web/Reg/agreement.aspx", [](const httplib::Request&, httplib::Response& response) {
    send_page(
        response, "岚屿音乐 - 用户协议",
        R"(<div class="card"><h2>用户协议 Terms of use</h2><p>仅供个人欣赏 For personal listening only.</p></div>)");
  });
  server.Get("/web_client/message.aspx", [](const httplib::Request&, httplib::Response& response) {
    send_page(response, "岚屿音乐 - 提示", message_body);
  });
}

}  // namespace morvane_service
