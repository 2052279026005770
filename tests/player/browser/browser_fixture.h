#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QSettings>
#include <QSignalSpy>
#include <QTimer>
#include <QVariant>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bridge_test_host.h"
#include "browser/c_html_view_ex.h"
#include "service/c_cookie_store.h"
#include "support/captured_error_boxes.h"
#include "support/qt_printers.h"
#include "support/qt_wait.h"
#include "support/running_service.h"

// Answers every message box that opens while it lives with the button the test chose,
// and remembers what each box said.
class box_answerer {
 public:
  struct seen_box {
    QString title, text;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
  };

  explicit box_answerer(QMessageBox::StandardButton answer) : answer_(answer) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { answer_open_box(); });
    timer_.start(20);
  }
  void set_answer(QMessageBox::StandardButton answer) { answer_ = answer; }
  std::vector<seen_box> boxes;

 private:
  void answer_open_box() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    boxes.push_back({box->windowTitle(), box->text(), box->icon(), box->standardButtons()});
    box->done(answer_);
  }

  QMessageBox::StandardButton answer_;
  QTimer timer_;
};

// The bundled service, the play lists over a real database and an embedded view whose
// bridge reaches them, shown on the offscreen platform.
class browser_fixture : public testing::Test {
 protected:
  void SetUp() override {
    clear_settings();
    service_.point_player_here();
    c_cookie_store::instance().clear();
    host_ = std::make_unique<bridge_test_host>(player_, download_);
    view_ = std::make_unique<c_html_view_ex>();
    view_->set_host(host_.get());
    view_->resize(800, 600);
    view_->show();
  }
  void TearDown() override {
    view_.reset();
    host_.reset();
    clear_settings();
  }

  static void clear_settings() {
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, "morvane", "morvane");
    settings.clear();
    settings.sync();
  }

  std::string address(const std::string& path) const { return service_.base_url() + path; }

  // Loads a page of the service (or any address) and waits until it has finished.
  void open(c_html_view_ex& view, const std::string& url) {
    QSignalSpy finished(&view, &QWebEngineView::loadFinished);
    view.load(QUrl(QString::fromStdString(url)));
    ASSERT_TRUE(wait_until([&] { return !finished.isEmpty(); }, 30000)) << url;
    ASSERT_TRUE(finished.last().at(0).toBool()) << url;
  }
  void open(const std::string& path) { open(*view_, address(path)); }

  // Runs script in the page's own world and waits for its result.
  QVariant run(c_html_view_ex& view, const QString& script) {
    QVariant result;
    bool done = false;
    view.page()->runJavaScript(script, [&](const QVariant& value) {
      result = value;
      done = true;
    });
    EXPECT_TRUE(wait_until([&] { return done; }, 20000)) << script.toStdString();
    return result;
  }
  QVariant run(const QString& script) { return run(*view_, script); }

  c_list_ctrl_ex& list(int n = 0) { return host_->panel().list(n); }

  // Signs in as demo through the service's login page in the view.
  void log_in_through_the_page() {
    open("/comm/user_login_in.aspx");
    run("document.getElementById('v_user_name').value = 'demo';"
        "document.getElementById('v_password').value = 'demo';"
        "document.getElementById('login').submit();");
    ASSERT_TRUE(wait_until([&] { return host_->login_state() == 101; }, 30000))
        << "the start page never handed the login over";
  }

  running_service service_;
  captured_error_boxes error_boxes_;
  recording_track_player player_;
  recording_music_download download_;
  std::unique_ptr<bridge_test_host> host_;
  std::unique_ptr<c_html_view_ex> view_;
};
