#pragma once

#include <QApplication>
#include <QDir>
#include <QImage>
#include <string>
#include <vector>

#include "modal_answers.h"
#include "player/playlists/play_list_fixture.h"
#include "service/c_cookie_store.h"
#include "service/c_http_client.h"
#include "service/http_worker.h"
#include "service/service_addresses.h"
#include "service/service_endpoints.h"
#include "service_lists/i_service_session.h"
#include "support/running_service.h"

inline QImage render_window(QWidget& window) {
  QImage image(window.size(), QImage::Format_RGB32);
  image.fill(Qt::black);
  window.render(&image);
  return image;
}

// The main window's session parameters, as the login hand-over sets them.
class test_session : public i_service_session {
 public:
  std::string user_id() const override { return user_id_; }
  std::string login_uuid() const override { return uuid_; }

  std::string user_id_ = "10001";
  std::string uuid_;
};

// A fresh user with a copy of the delivered database, the play list panel, the bundled
// service signed in as "demo" and the HTTP worker running.
class server_list_fixture : public play_list_fixture {
 protected:
  void SetUp() override {
    play_list_fixture::SetUp();
    service_.point_player_here();
    c_cookie_store::instance().clear();
    c_http_client().http_post_form(service_.base_url() + "/web_client/login.aspx",
                                   "v_user_name=demo&v_password=demo");
    session_.uuid_ = c_http_client().http_get_text(user_uuid_address());
    ASSERT_FALSE(session_.uuid_.empty());
    start_http_worker();
  }

  std::string page(const std::string& path) {
    return c_http_client().http_get_text(service_.base_url() + path);
  }
  // Every address the service's list pages were asked for, in order.
  std::vector<std::string> requests() {
    std::vector<std::string> lines;
    const std::string text = page("/test/server_lists/requests");
    std::size_t start = 0;
    for (auto end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
      lines.push_back(text.substr(start, end - start));
      start = end + 1;
    }
    return lines;
  }
  bool asked(const std::string& target) {
    for (const auto& line : requests()) {
      if (line == target) return true;
    }
    return false;
  }
  // Makes a list on the service and gives back its id.
  int make_server_list(const std::string& encoded_name) {
    EXPECT_EQ(page("/web_software/play_list_create_a_play_list_on_server.aspx?" + encoded_name),
              "yes");
    const std::string lists = page("/web_software/play_list_get_all_play_list_on_server.aspx");
    const auto last = lists.rfind("||||||");
    return std::atoi(lists.c_str() + (last == std::string::npos ? 0 : last + 6));
  }
  void fill_server_list(int id, int items, const std::string& music_id = "short_bell") {
    std::string ids;
    for (int i = 0; i < items; ++i) ids += music_id + "|";
    c_http_client().http_post_form(
        get_service_url(39),
        "v_save_type_id=1&v_type_id=" + std::to_string(id) + "&v_music_ids=" + ids);
  }
  void save_screen(QWidget& window, const std::string& name) {
    QDir().mkpath(MORVANE_SCREENS_DIR);
    const QImage shot = render_window(window);
    EXPECT_TRUE(shot.save(QString(MORVANE_SCREENS_DIR) + "/" + QString::fromStdString(name)));
  }

  running_service service_;
  test_session session_;
  modal_answers answers_;
};
