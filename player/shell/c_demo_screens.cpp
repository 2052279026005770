#include "shell/c_demo_screens.h"

#include <QDir>
#include <QEventLoop>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QSet>
#include <cstdio>

#include "playlists/c_media_player_play_list.h"
#include "service/service_endpoints.h"
#include "shell/c_dlg_tool_system.h"
#include "shell/c_media_player.h"
#include "shell/c_morvane_main_window.h"
#include "shell/c_shell_notify.h"

namespace {

constexpr int poll_ms = 250;
constexpr int settle_ms = 300;
constexpr int patience_ms = 40000;
constexpr int login_page_endpoint = 35;
constexpr int seconds_of_playing = 2;

// Lets the windows system and the widgets paint what was just shown.
void settle(int ms = settle_ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace

c_demo_screens::c_demo_screens(c_morvane_main_window& window)
    : window_(window), folder_(qEnvironmentVariable("MORVANE_SCREENS_DIR")) {
  if (folder_.isEmpty()) return;
  QDir().mkpath(folder_);
  poll_.setInterval(poll_ms);
  connect(&poll_, &QTimer::timeout, this, [this] {
    if (!ready_()) {
      if (--polls_left_ <= 0) give_up("the demo waited too long");
      return;
    }
    poll_.stop();
    next_();
  });
  i_html_view* browser = window_.main_browser();
  if (!browser) {
    QTimer::singleShot(0, this, [this] { give_up("the browser library could not be loaded"); });
    return;
  }
  browser->when_loaded([this](bool ok) {
    if (started_) return;
    started_ = true;
    if (!ok) return give_up("the start page did not load");
    on_first_page();
  });
}

bool c_demo_screens::shows_content(const QImage& image) {
  QSet<QRgb> colours;
  for (int y = 0; y < image.height(); y += 4) {
    for (int x = 0; x < image.width(); x += 4) {
      colours.insert(image.pixel(x, y));
      if (colours.size() > 16) return true;
    }
  }
  return false;
}

void c_demo_screens::wait_for(const std::function<bool()>& ready,
                              const std::function<void()>& next) {
  ready_ = ready;
  next_ = next;
  polls_left_ = patience_ms / poll_ms;
  poll_.start();
}

// The start page is painted: go to the login page and sign in there.
void c_demo_screens::on_first_page() {
  wait_for([this] { return shows_content(window_.main_browser()->widget()->grab().toImage()); },
           [this] {
             save(window_, "start_page.png");
             window_.main_browser()->navigate(get_service_url(login_page_endpoint));
             wait_for(
                 [this] {
                   return window_.main_browser()->address().path().endsWith("user_login_in.aspx");
                 },
                 [this] { sign_in(); });
           });
}

void c_demo_screens::sign_in() {
  settle(800);
  window_.main_browser()->run_script(
      QStringLiteral("document.getElementById('v_user_name').value = 'demo';"
                     "document.getElementById('v_password').value = 'demo';"
                     "document.getElementById('sign_in').click();"));
  auto* panel = dynamic_cast<c_media_player*>(window_.player_panel());
  wait_for(
      [this, panel] {
        return window_.logged_in() && panel && panel->playing() && !panel->loading();
      },
      [this] {
        // Some seconds of sound, so the time and the progress have moved.
        settle(seconds_of_playing * 1000);
        save_windows();
      });
}

void c_demo_screens::save_windows() {
  save(window_, "main_window.png");
  if (QWidget* panel = window_.player_panel() ? window_.player_panel()->widget() : nullptr) {
    save(*panel, "player_panel.png");
  }
  if (c_media_player_play_list* lists = window_.play_list_panel()) {
    lists->show_tab(lists->shown_tab());
    if (!lists->isVisible()) lists->toggle_visible();
    settle();
    save(*lists, "play_list_panel.png");
  }
  std::unique_ptr<QMenu> menu = c_menu_ex::build(c_shell_notify::menu_table(), {}, &window_,
                                                 c_shell_notify::command_show_main_window);
  menu->adjustSize();
  save(*menu, "tray_menu.png");
  c_dlg_tool_system settings;
  settings.show();
  settle();
  save(settings, "settings_dialog.png");
  settings.hide();
  c_down_music& download = window_.music_download();
  download.show();
  settle(1500);
  save(download, "download_dialog.png");
  download.hide();
  window_.exit_program();
}

void c_demo_screens::save(QWidget& widget, const QString& name) {
  const QString file = QDir(folder_).filePath(name);
  if (!widget.grab().save(file, "PNG")) {
    std::fprintf(stderr, "morvane: cannot write the screenshot %s\n", qPrintable(file));
    return;
  }
  std::printf("morvane: screenshot: %s\n", qPrintable(file));
  std::fflush(stdout);
}

void c_demo_screens::give_up(const char* what) {
  poll_.stop();
  const i_html_view* browser = window_.main_browser();
  std::fprintf(stderr, "morvane: %s (page %s)\n", what,
               browser ? qPrintable(browser->address().toString()) : "none");
  save(window_, "main_window.png");
  window_.exit_program();
}
