// The embedded browser's pieces that need no page: the log line it appends, which
// editing commands its context menu keeps, which keys it refuses and how it names a
// page's origin.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "browser/CDocHostSite.h"
#include "browser/c_html_view_ex.h"
#include "browser/c_persistent_cookie_mirror.h"
#include "browser/edit_menu.h"
#include "browser/service_origin.h"
#include "common/program_folder.h"

namespace {

std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// "year-month-day hour:minute:second", two blanks, the text, CRLF; no leading zeros.
bool split_log_line(const std::string& line, std::string& stamp, std::string& text) {
  const auto gap = line.find("  ");
  if (gap == std::string::npos || line.size() < gap + 4) return false;
  if (line.compare(line.size() - 2, 2, "\r\n") != 0) return false;
  stamp = line.substr(0, gap);
  text = line.substr(gap + 2, line.size() - gap - 4);
  int year, month, day, hour, minute, second, used = 0;
  if (std::sscanf(stamp.c_str(), "%d-%d-%d %d:%d:%d%n", &year, &month, &day, &hour, &minute,
                  &second, &used) != 6 ||
      used != static_cast<int>(stamp.size())) {
    return false;
  }
  const std::string rebuilt = std::to_string(year) + "-" + std::to_string(month) + "-" +
                              std::to_string(day) + " " + std::to_string(hour) + ":" +
                              std::to_string(minute) + ":" + std::to_string(second);
  return rebuilt == stamp && month >= 1 && month <= 12;
}

TEST(append_debug_info, two_lines_in_the_same_second_both_appear_each_ending_in_crlf) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  set_program_folder(folder.path().toStdString());
  const std::string file = folder.filePath("debug.info.txt").toStdString();
  // Written back to back the two lines nearly always share their second; a pair that
  // straddles one is written again.
  std::string stamps[2], texts[2];
  for (int attempt = 0; attempt < 5; ++attempt) {
    std::remove(file.c_str());
    c_html_view_ex::append_debug_info("17");
    c_html_view_ex::append_debug_info("18");
    const std::string text = file_text(file);
    const std::string lines[2] = {text.substr(0, text.find('\n') + 1),
                                  text.substr(text.find('\n') + 1)};
    for (int i = 0; i < 2; ++i) {
      ASSERT_TRUE(split_log_line(lines[i], stamps[i], texts[i])) << text;
    }
    if (stamps[0] == stamps[1]) break;
  }
  EXPECT_EQ(stamps[0], stamps[1]);
  EXPECT_EQ(texts[0], "17");
  EXPECT_EQ(texts[1], "18");
  set_program_folder({});
}

TEST(append_debug_info, a_log_that_cannot_be_opened_does_not_stop_the_caller) {
  QTemporaryDir folder;
  set_program_folder(folder.filePath("no/such/folder").toStdString());
  c_html_view_ex::append_debug_info("still going");
  EXPECT_FALSE(QFile::exists(folder.filePath("no/such/folder/debug.info.txt")));
  set_program_folder({});
}

TEST(edit_menu, keeps_the_editing_commands_that_apply_where_the_user_clicked) {
  ASSERT_EQ(edit_menu::table().size(), 6u);
  const std::vector<int> ids = {43, 16, 15, 26, 17, 31};
  for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(edit_menu::table()[i].id, ids[i]);
  struct {
    bool editable, selection;
    std::vector<int> removed;
  } places[] = {
      {true, false, {}},
      {true, true, {}},
      {false, false, {0, 1, 2, 3, 4}},
      {false, true, {0, 1, 3, 4}},
  };
  for (const auto& place : places) {
    EXPECT_EQ(edit_menu::removed_positions(place.editable, place.selection), place.removed)
        << place.editable << place.selection;
  }
}

TEST(refused_keys, f5_and_every_ctrl_combination_only) {
  struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool refused;
  } keys[] = {
      {Qt::Key_F5, Qt::NoModifier, true},     {Qt::Key_F5, Qt::ShiftModifier, true},
      {Qt::Key_R, Qt::ControlModifier, true}, {Qt::Key_N, Qt::ControlModifier, true},
      {Qt::Key_P, Qt::ControlModifier, true}, {Qt::Key_C, Qt::ControlModifier, true},
      {Qt::Key_R, Qt::NoModifier, false},     {Qt::Key_Return, Qt::NoModifier, false},
      {Qt::Key_Tab, Qt::NoModifier, false},   {Qt::Key_F4, Qt::NoModifier, false},
      {Qt::Key_A, Qt::ShiftModifier, false},  {Qt::Key_Left, Qt::AltModifier, false},
  };
  for (const auto& key : keys) {
    const QKeyEvent press(QEvent::KeyPress, key.key, key.modifiers);
    EXPECT_EQ(CDocHostSite::is_refused_key(press), key.refused) << key.key;
  }
}

TEST(service_origin, names_origins_as_pages_report_them) {
  struct {
    const char* address;
    const char* origin;
  } addresses[] = {
      {"http://127.0.0.1:8668/web_client/default.aspx?x=1", "http://127.0.0.1:8668"},
      {"HTTP://Tools.Example/a", "http://tools.example"},
      {"http://tools.example:80/a", "http://tools.example"},
      {"https://tools.example:443/", "https://tools.example"},
      {"https://tools.example:8443/", "https://tools.example:8443"},
      {"http://[::1]:9000/", "http://[::1]:9000"},
      {"about:blank", ""},
      {"", ""},
  };
  for (const auto& address : addresses) {
    EXPECT_EQ(origin_of(QUrl(address.address)), QString(address.origin)) << address.address;
  }
}

TEST(service_origin, only_the_two_service_hosts_are_service_pages) {
  qputenv("MORVANE_TOOL_BASE", "http://127.0.0.1:8700");
  qputenv("MORVANE_WEB_BASE", "http://www.example");
  EXPECT_EQ(service_origins(), (QStringList{"http://127.0.0.1:8700", "http://www.example"}));
  EXPECT_TRUE(is_service_page(QUrl("http://127.0.0.1:8700/web_client/music_list.aspx")));
  EXPECT_TRUE(is_service_page(QUrl("http://www.example/comm/user_login_in.aspx")));
  EXPECT_FALSE(is_service_page(QUrl("http://127.0.0.1:8701/web_client/music_list.aspx")));
  EXPECT_FALSE(is_service_page(QUrl("http://localhost:8700/")));
  EXPECT_FALSE(is_service_page(QUrl("https://www.example/")));
  EXPECT_FALSE(is_service_page(QUrl("http://www.example.evil/")));
  EXPECT_FALSE(is_service_page(QUrl()));
  qunsetenv("MORVANE_TOOL_BASE");
  qunsetenv("MORVANE_WEB_BASE");
}

std::vector<std::string> names(const std::vector<http_cookie>& cookies) {
  std::vector<std::string> found;
  for (const auto& cookie : cookies) found.push_back(cookie.name + "=" + cookie.value);
  return found;
}

TEST(persistent_cookie_mirror, keeps_persistent_cookies_for_the_next_start_and_no_others) {
  QTemporaryDir folder;
  const QString file = folder.filePath("client_cookies.txt");
  const std::int64_t later = QDateTime::currentSecsSinceEpoch() + 3600;
  {
    c_persistent_cookie_mirror mirror(file, nullptr);
    EXPECT_TRUE(mirror.kept_cookies().empty());
    mirror.cookie_added({.domain = "127.0.0.1",
                         .name = "remember",
                         .value = "demo",
                         .http_only = true,
                         .expires = later});
    mirror.cookie_added({.domain = "127.0.0.1", .name = "session", .value = "s"});
    mirror.cookie_added({.domain = "127.0.0.1", .name = "dropped", .value = "d", .expires = later});
    mirror.cookie_added({.domain = "127.0.0.1", .name = "stale", .value = "x", .expires = 100});
    mirror.cookie_added({.domain = ".example",
                         .path = "/a",
                         .name = "other",
                         .value = "o",
                         .secure = true,
                         .expires = later});
    mirror.cookie_removed({.domain = "127.0.0.1", .name = "dropped", .value = "d"});
    mirror.cookie_added({.domain = "127.0.0.1",
                         .name = "remember",
                         .value = "lin",
                         .http_only = true,
                         .expires = later});
  }
  EXPECT_EQ(QFile::permissions(file), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ReadUser | QFileDevice::WriteUser);

  c_persistent_cookie_mirror next_start(file, nullptr);
  const auto kept = next_start.kept_cookies();
  EXPECT_EQ(names(kept), (std::vector<std::string>{"other=o", "remember=lin"}));
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].domain, ".example");
  EXPECT_EQ(kept[0].path, "/a");
  EXPECT_TRUE(kept[0].secure);
  EXPECT_TRUE(kept[1].http_only);
  EXPECT_EQ(kept[1].expires, later);

  // A cookie the browser turns into a session cookie is no longer kept.
  next_start.cookie_added({.domain = "127.0.0.1", .name = "remember", .value = "lin"});
  EXPECT_EQ(names(c_persistent_cookie_mirror(file, nullptr).kept_cookies()),
            std::vector<std::string>{"other=o"});
}

}  // namespace
