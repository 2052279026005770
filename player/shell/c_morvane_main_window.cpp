#include "shell/c_morvane_main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QShowEvent>
#include <QUrl>

#include "common/c_config_store.h"
#include "common/config_entries.h"
#include "common/debug_log.h"
#include "common/instance_marker_name.h"
#include "common/program_folder.h"
#include "common/program_version.h"
#include "playback/c_media_play_by_memory_stream.h"
#include "playlists/c_media_player_play_list.h"
#include "playlists/payload_separators.h"
#include "service/http_worker.h"
#include "service/service_endpoints.h"
#include "shell/c_browser_library.h"
#include "shell/c_media_player.h"
#include "shell/c_mpris_service.h"
#include "shell/c_shell_notify.h"
#include "shell/c_tooltip_delay_style.h"
#include "shell/c_track_notifier.h"
#include "shell/c_url_protocol.h"
#include "shell/c_version_check.h"
#include "shell/i_player_panel.h"
#include "shell/plugin_registration.h"
#include "skin/c_button_registry.h"
#include "skin/c_dialog_base_normal.h"
#include "skin/skin_drawing.h"
#include "skin/skin_geometry.h"

namespace {

constexpr int start_page_endpoint = 19;
constexpr int marker_retry_ms = 500;
const QColor top_line_colour(19, 16, 27);
const QColor second_line_colour(38, 32, 52);
constexpr int offline_picture_width = 722;
constexpr int offline_picture_height = 455;

}  // namespace

c_morvane_main_window::c_morvane_main_window()
    : hand_off_([this](const std::string& payload) { receive_hand_off(payload); }) {
  setContentsMargins(0, title_height, 0, 0);
  timer_100_.setSingleShot(true);
  connect(&timer_100_, &QTimer::timeout, this, &c_morvane_main_window::on_timer_100);
  connect(&marker_retry_, &QTimer::timeout, this, &c_morvane_main_window::retry_marker);
}

c_morvane_main_window::~c_morvane_main_window() {
  version_check_.reset();
  track_notifier_.reset();
  mpris_.reset();
  if (tray_) tray_->remove();
  network_monitor_.stop();
  hand_off_.close();
  instance_.release();
  play_list_panel_.reset();
}

bool c_morvane_main_window::create_window() {
  if (instance_.try_acquire()) return true;
  if (c_single_instance::running_instance_answers()) return false;
  // The lock is held but nobody answers: the other instance is still starting or is
  // on its way out (a re-login starts the new one before the old has ended). Run on
  // without the marker and take it as soon as it is free.
  marker_retry_.start(marker_retry_ms);
  return true;
}

void c_morvane_main_window::init_dialog() {
  setWindowIcon(program_icon());
  setWindowTitle(QStringLiteral("Morvane 岚屿 ") + QString::fromUtf8(program_version_text));
  hide();
  resize(outer_width, outer_height);
  show();
  // The window is up and painted before the slow part of the start (registrations,
  // database, the browser engine) comes up behind it.
  QGuiApplication::sync();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  const std::string program = QApplication::applicationFilePath().toStdString();
  c_url_protocol::register_url_protocol(url_scheme, program);
  register_plugin(plugin_file);
  c_config_store::write_string(config_entries::path, program);
  open_database();
  c_dialog_base_normal::set_anchor_window(this);
  create_main_browser();
  create_player_panel();
  create_play_list_panel();
  attach_list_dialogs(&down_music_, &server_lists_);
  down_music_.create_advert_view([this](QWidget* parent, const std::string& address) -> QWidget* {
    download_advert_ = c_browser_library::create_view(parent);
    if (!download_advert_) return nullptr;
    download_advert_->navigate(address);
    return download_advert_->widget();
  });
  create_tray();
  login_state_ = login_state_out;
  user_id_.clear();
  if (instance_.held()) start_hand_off_socket();
  start_http_worker();
  layout_children();
  timer_100_.start(deferred_start_ms);
}

void c_morvane_main_window::open_database() {
  database_.open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + program_folder() +
                 "/config/morvane.x");
}

void c_morvane_main_window::create_main_browser() {
  main_browser_ = c_browser_library::create_view(this);
  if (!main_browser_) return;
  main_browser_widget_ = main_browser_->widget();
  main_browser_->set_host(this);
  main_browser_widget_->setProperty("control_id", main_browser_id);
  main_browser_widget_->show();
  main_browser_->when_loaded([this](bool ok) { page_failed_ = !ok; });
}

// The panel installs the pixel font and owns the engine; it shows once the user is in.
void c_morvane_main_window::create_player_panel() {
  auto panel = std::make_unique<c_media_player>(*this, *this, *this, this);
  panel->create();
  media_player_ = panel.get();
  attach_player_panel(std::move(panel));
}

void c_morvane_main_window::create_tray() {
  tray_ = std::make_unique<c_shell_notify>(*this, this);
  if (media_player_) tray_->set_update_tip(&media_player_->update_tip());
  set_tray_window(tray_.get());
  tray_->create();
  if (media_player_) {
    create_desktop_services();
  }
}

// The desktop's media controls and the track notices while listening from the tray.
void c_morvane_main_window::create_desktop_services() {
  mpris_ = std::make_unique<c_mpris_service>(QDBusConnection::sessionBus(), *media_player_, *this,
                                             *tray_);
  track_notifier_ =
      std::make_unique<c_track_notifier>(QDBusConnection::sessionBus(), *media_player_, this);
  connect(mpris_.get(), &c_mpris_service::track_changed, track_notifier_.get(),
          &c_track_notifier::track_changed);
  connect(media_player_, &c_media_player::now_playing_changed, mpris_.get(),
          &c_mpris_service::refresh);
}

void c_morvane_main_window::create_play_list_panel() {
  play_list_panel_ = std::make_unique<c_media_player_play_list>();
  play_list_panel_->create(player_panel_ ? player_panel_->widget() : this);
  for (int n : {0, 1}) {
    c_list_ctrl_ex& list = play_list_panel_->list(n);
    list.set_host(this);
    if (player_panel_) list.set_player(&player_panel_->track_player());
  }
  follow_main_window();
}

void c_morvane_main_window::attach_player_panel(std::unique_ptr<i_player_panel> panel) {
  QWidget* strip = panel->widget();
  strip->setParent(this);
  // The play list panel floats over the strip: it moves to the new one before the old
  // one goes, taking its children with it.
  if (play_list_panel_) play_list_panel_->setParent(strip, play_list_panel_->windowFlags());
  player_panel_ = std::move(panel);
  strip->setProperty("control_id", i_player_panel::control_id);
  if (play_list_panel_) {
    for (int n : {0, 1}) play_list_panel_->list(n).set_player(&player_panel_->track_player());
  }
  strip->setVisible(logged_in() && online_);
  set_up_tooltips();
  layout_children();
}

void c_morvane_main_window::attach_list_dialogs(i_music_download* download,
                                                i_server_list_dialogs* server_lists) {
  if (!play_list_panel_) return;
  for (int n : {0, 1}) {
    play_list_panel_->list(n).set_music_download(download);
    play_list_panel_->list(n).set_server_list_dialogs(server_lists);
  }
}

// The panel sets the texts; here they only learn to come up quickly.
void c_morvane_main_window::set_up_tooltips() {
  for (int id : tooltip_buttons) {
    if (QWidget* button = player_panel_->button(id)) button->setStyle(&tooltip_style_);
  }
}

void c_morvane_main_window::start_hand_off_socket() {
  hand_off_.listen(instance_socket_name());
}

void c_morvane_main_window::retry_marker() {
  if (!instance_.try_acquire()) return;
  marker_retry_.stop();
  start_hand_off_socket();
}

void c_morvane_main_window::on_timer_100() {
  network_monitor_.start([this](bool online) {
    QMetaObject::invokeMethod(
        this, [this, online] { set_online(online); }, Qt::QueuedConnection);
  });
  load_start_page();
  if (media_player_) {
    version_check_ = std::make_unique<c_version_check>(media_player_->update_tip());
    version_check_->start();
  }
}

void c_morvane_main_window::load_start_page() {
  if (main_browser()) main_browser_->navigate(get_service_url(start_page_endpoint));
}

void c_morvane_main_window::exit_program() {
  // A new instance started now (a re-login) must not find this one answering.
  hand_off_.close();
  version_check_.reset();
  if (tray_) tray_->remove();
  marker_retry_.stop();
  if (play_list_panel_) play_list_panel_->hide();
  hide();
  if (play_list_panel_) {
    play_list_panel_->list(0).stop_album_worker();
    play_list_panel_->list(1).stop_album_worker();
  }
  // The lists write their rows and current positions back as they go.
  play_list_panel_.reset();
  done(1);
  if (run_) run_->exit();
}

int c_morvane_main_window::exec() {
  QEventLoop run;
  run_ = &run;
  show();
  run.exec(QEventLoop::DialogExec);
  run_ = nullptr;
  return result();
}

void c_morvane_main_window::restart_program() {
  restart_requested_ = true;
  exit_program();
}

void c_morvane_main_window::show_player_panel() {
  if (player_panel_ && online_) player_panel_->widget()->show();
}

void c_morvane_main_window::start_upgrade() {
  if (tray_) tray_->run_command(c_shell_notify::command_upgrade);
}

void c_morvane_main_window::open_relative_page(const std::string& address) {
  if (main_browser()) main_browser_->navigate(address);
}

bool c_morvane_main_window::panel_playing() const {
  return player_panel_ && player_panel_->playing();
}

void c_morvane_main_window::panel_command(int command_id) {
  if (player_panel_) player_panel_->command(command_id);
}

void c_morvane_main_window::close_request() {
  if (c_button_registry::first_checked_id(close_minimise_id, close_exit_id) == close_minimise_id) {
    minimise_to_tray();
  } else {
    exit_program();
  }
}

void c_morvane_main_window::minimise_to_tray() {
  showMinimized();
  hide();
  // Only a page nobody sees may be discarded, hence after the hide.
  set_pages_discarded(true);
}

// Every way the window comes back (the tray, a link handed over, the desktop's raise)
// reloads the discarded pages at the addresses they had.
void c_morvane_main_window::showEvent(QShowEvent* event) {
  c_dialog_base::showEvent(event);
  set_pages_discarded(false);
}

std::vector<i_html_view*> c_morvane_main_window::own_pages() const {
  std::vector<i_html_view*> pages;
  if (i_html_view* browser = main_browser()) pages.push_back(browser);
  if (media_player_ && media_player_->advert_view()) pages.push_back(media_player_->advert_view());
  if (download_advert_) pages.push_back(download_advert_);
  return pages;
}

// A page still on the screen (the download list left open) keeps its renderer.
void c_morvane_main_window::set_pages_discarded(bool discarded) {
  for (i_html_view* view : own_pages()) {
    if (discarded && view->widget()->isVisible()) continue;
    view->set_discarded(discarded);
  }
}

void c_morvane_main_window::show_main_window() {
  if (isMaximized()) {
    show();
  } else {
    showNormal();
  }
  if (const QScreen* screen = this->screen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
  raise();
  activateWindow();
}

void c_morvane_main_window::layout_children() {
  const QRect client = client_rect();
  const int w = client.width();
  const int h = client.height();
  offline_area_ = ltrb(2, 2, w - 2, h - 78).translated(client.topLeft());
  if (main_browser_widget_) {
    main_browser_widget_->setGeometry(QRect(2, 2, w - 4, h - 80).translated(client.topLeft()));
  }
  if (player_panel_) {
    player_panel_->widget()->setGeometry(
        QRect(2, h - 78, w - 4, panel_strip_height).translated(client.topLeft()));
  }
  update();
}

void c_morvane_main_window::receive_hand_off(const std::string& payload) {
  if (!play_list_panel_) {
    debug_log("hand-off of " + std::to_string(payload.size()) + " bytes before the play lists");
    return;
  }
  c_list_ctrl_ex& list = play_list_panel_->list(0);
  if (payload.find(record_separator) != std::string::npos) {
    list.add_all(payload);
  } else {
    list.add_one(payload);
  }
}

void c_morvane_main_window::set_online(bool online) {
  if (online == online_) return;
  online_ = online;
  if (main_browser_widget_) main_browser_widget_->setVisible(online);
  update(offline_area_);
  if (!logged_in()) {
    // Started while the service was out of reach: the start page (and with it the
    // sign-in) never came, and pages cannot be reloaded by hand. Load it again.
    if (online && page_failed_) load_start_page();
    return;
  }
  if (online) {
    if (player_panel_) {
      player_panel_->widget()->show();
      player_panel_->command(i_player_panel::command_next);
    }
  } else {
    if (play_list_panel_) play_list_panel_->hide();
    if (player_panel_) player_panel_->widget()->hide();
  }
}

void c_morvane_main_window::logged_in_as(std::string user_id, std::string login_uuid) {
  user_id_ = std::move(user_id);
  login_uuid_ = std::move(login_uuid);
  login_state_ = login_state_in;
  show_player_panel();
  if (play_list_panel_) play_list_panel_->load_lists();
}

void c_morvane_main_window::on_play_notice_done(std::string address, std::string file_name) {
  if (player_panel_) player_panel_->engine().open_redirect(address, file_name);
}

void c_morvane_main_window::on_stream_opened() {
  if (player_panel_) player_panel_->engine().open_stream();
}

void c_morvane_main_window::reject() {
  close_request();
}

void c_morvane_main_window::closeEvent(QCloseEvent* event) {
  event->ignore();
  close_request();
}

void c_morvane_main_window::keyPressEvent(QKeyEvent* event) {
  // Enter and Escape mean nothing here: the window ends only through exit_program.
  switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      event->accept();
      return;
    default:
      c_dialog_base::keyPressEvent(event);
  }
}

void c_morvane_main_window::paintEvent(QPaintEvent* event) {
  c_dialog_base::paintEvent(event);
  QPainter painter(this);
  const QRect client = client_rect();
  painter.fillRect(client, Qt::white);
  const int top = client.top();
  painter.fillRect(ltrb(1, top, client.right() + 1, top + 1), top_line_colour);
  painter.fillRect(ltrb(1, top + 1, client.right() + 1, top + 2), second_line_colour);
  if (!online_) {
    draw_image_stretched(
        painter, offline_picture,
        QRect(offline_area_.topLeft(), QSize(offline_picture_width, offline_picture_height)));
  }
}

void c_morvane_main_window::resizeEvent(QResizeEvent* event) {
  c_dialog_base::resizeEvent(event);
  layout_children();
}

void c_morvane_main_window::moveEvent(QMoveEvent* event) {
  c_dialog_base::moveEvent(event);
  follow_main_window();
}

void c_morvane_main_window::follow_main_window() {
  if (play_list_panel_) play_list_panel_->follow_main_window(frameGeometry().topLeft());
}
