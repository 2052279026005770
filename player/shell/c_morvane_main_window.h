#pragma once

#include <QEventLoop>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "browser/i_html_view.h"
#include "browser/i_page_bridge_host.h"
#include "playback/i_playback_host.h"
#include "playlists/CDB.h"
#include "playlists/i_play_list_host.h"
#include "service/i_stream_reply_window.h"
#include "service_lists/c_down_music.h"
#include "service_lists/c_server_list_dialogs.h"
#include "service_lists/i_service_session.h"
#include "shell/c_hand_off_server.h"
#include "shell/c_network_monitor.h"
#include "shell/c_single_instance.h"
#include "shell/c_tooltip_delay_style.h"
#include "shell/i_player_panel_host.h"
#include "shell/i_shell_host.h"
#include "skin/c_dialog_base.h"
class c_media_player;
class c_media_player_play_list;
class c_shell_notify;
class c_mpris_service;
class c_track_notifier;
class c_version_check;
class i_music_download;
class i_player_panel;
class i_server_list_dialogs;

// The program's one top-level window, a skinned frame 815 x 610 outside: the embedded
// browser that shows the service's pages over the player panel's strip. It makes sure
// only one instance runs, receives the plug-in's hand-offs on the marker's socket, keeps
// the play list panel glued to itself, watches the network and swaps the browser for
// the offline picture while it is gone, and decides what closing means (to the tray, or
// exit). The process lives as long as its modal run.
//
// Threads: the interface thread, except the network monitor's thread, which only hands
// its reports over to it.
class c_morvane_main_window : public c_dialog_base,
                              public i_play_list_host,
                              public i_playback_host,
                              public i_stream_reply_window,
                              public i_page_bridge_host,
                              public i_player_panel_host,
                              public i_shell_host,
                              public i_service_session {
  Q_OBJECT

 public:
  static constexpr int main_browser_id = 768;
  static constexpr int outer_width = 815;
  static constexpr int outer_height = 610;
  // The client area starts under the title bar and spans the whole width.
  static constexpr int title_height = caption_button_height + frame_thickness;
  static constexpr int panel_strip_height = 77;
  static constexpr int deferred_start_ms = 3000;
  static constexpr int close_minimise_id = 9510;
  static constexpr int close_exit_id = 9511;
  static constexpr int login_state_out = 100;
  static constexpr int login_state_in = 101;
  static constexpr const char* offline_picture = "network_fail_x.bmp";
  static constexpr const char* plugin_file = "libtessaly.so";
  static constexpr const char* url_scheme = "morvane";

  // Builds the members only; nothing is registered, opened or shown yet.
  c_morvane_main_window();
  // Lets go of the instance lock first, then the members in reverse order.
  ~c_morvane_main_window() override;

  // The single-instance check: false when another instance runs (it holds the lock and
  // answers on the marker's socket); this one must then end without a window.
  bool create_window();
  // The start-up sequence: registrations, "path", database, children, hand-off socket,
  // HTTP worker, layout, and the deferred start three seconds later.
  void init_dialog();
  // Shows the window and runs until exit_program; the result of done. Not the dialog's
  // own modal run, which would end as soon as the window hides to the tray.
  int exec() override;

  // The one way out: hides the panels and the window, saves both lists and ends the
  // modal run with 1.
  void exit_program() override;
  // As exit_program; the program starts again once this instance has ended.
  void restart_program() override;
  bool restart_requested() const { return restart_requested_; }
  // The window manager's close and the frame's close button: to the tray, or exit when
  // setting 9511 is stored.
  void close_request();
  // Hides the window to the tray and discards its browser pages, freeing their
  // renderers while the user only listens; showing the window brings them back.
  void minimise_to_tray() override;
  void show_main_window() override;
  void layout_children();
  // A hand-off's text: records go to list 0, all of them when the text holds a record
  // separator, else the one.
  void receive_hand_off(const std::string& payload);
  // The network monitor's report, on the interface thread.
  void set_online(bool online);
  // The login hand-over of the embedded browser: the session's parameters, login state
  // 101, the player panel shown and both lists loaded.
  void logged_in_as(std::string user_id, std::string login_uuid);
  // The player panel, once there is one; the layout places it and the network watch
  // shows and hides it.
  void attach_player_panel(std::unique_ptr<i_player_panel> panel);
  // The dialogs the play lists open, once they exist; both lists use them.
  void attach_list_dialogs(i_music_download* download, i_server_list_dialogs* server_lists);
  // The player panel buttons that carry tooltips.
  static constexpr int tooltip_buttons[] = {368, 373, 374, 375, 376, 390};

  // Nothing when the browser library could not be loaded.
  i_html_view* main_browser() const { return main_browser_widget_ ? main_browser_ : nullptr; }
  c_media_player_play_list* play_list_panel() override { return play_list_panel_.get(); }
  i_player_panel* player_panel() const { return player_panel_.get(); }
  c_shell_notify* tray() const { return tray_.get(); }
  c_down_music& music_download() { return down_music_; }
  bool online() const { return online_; }
  int login_state() const override { return login_state_; }
  bool holds_marker() const { return hand_off_.listening(); }
  QRect client_rect() const { return contentsRect(); }
  QRect offline_area() const { return offline_area_; }

  // i_play_list_host
  bool logged_in() const override { return login_state_ == login_state_in; }
  std::string user_id() const override { return user_id_; }
  CDB& database() override { return database_; }
  int pending_play_index() const override { return pending_play_index_; }
  void set_pending_play_index(int index) override { pending_play_index_ = index; }

  // i_playback_host
  QObject* reply_window() override { return this; }
  std::string login_uuid() const override { return login_uuid_; }

  // i_stream_reply_window: messages 1226 and 1227, for the player panel's engine.
  void on_play_notice_done(std::string address, std::string file_name) override;
  void on_stream_opened() override;

  // i_page_bridge_host: the page's login hand-over and its upgrade answers.
  void set_user_id(const std::string& user_id) override { user_id_ = user_id; }
  void set_login_uuid(const std::string& login_uuid) override { login_uuid_ = login_uuid; }
  void set_login_state(int state) override { login_state_ = state; }
  void show_player_panel() override;
  void start_upgrade() override;

  // i_player_panel_host
  void open_relative_page(const std::string& address) override;
  void set_current_album_param(const std::string& param) override { current_album_param = param; }

  // i_shell_host
  bool panel_playing() const override;
  void panel_command(int command_id) override;

  // Kept for the player panel (written there; nothing reads it).
  std::string current_album_param;

 protected:
  void reject() override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // The window's own browser pages: the main browser, the panel's advert strip and the
  // download list's advert strip.
  std::vector<i_html_view*> own_pages() const;
  void set_pages_discarded(bool discarded);
  void open_database();
  void create_main_browser();
  void create_player_panel();
  void create_play_list_panel();
  void create_tray();
  void start_hand_off_socket();
  void retry_marker();
  void on_timer_100();
  void load_start_page();
  void follow_main_window();
  void set_up_tooltips();
  void create_desktop_services();

  // Members in the order they are built; destroyed the other way round.
  c_single_instance instance_;
  // Shared by the panel's tooltip buttons, so it goes after the panel.
  c_tooltip_delay_style tooltip_style_;
  std::unique_ptr<i_player_panel> player_panel_;
  // The real panel while it is the attached one (tests may attach another).
  QPointer<c_media_player> media_player_;
  c_down_music down_music_{*this};
  c_server_list_dialogs server_lists_{*this};
  CDB database_;
  c_hand_off_server hand_off_;
  c_network_monitor network_monitor_;
  std::unique_ptr<c_media_player_play_list> play_list_panel_;
  i_html_view* main_browser_ = nullptr;
  QPointer<QWidget> main_browser_widget_;
  i_html_view* download_advert_ = nullptr;
  std::unique_ptr<c_shell_notify> tray_;
  std::unique_ptr<c_mpris_service> mpris_;
  std::unique_ptr<c_track_notifier> track_notifier_;
  std::unique_ptr<c_version_check> version_check_;
  bool restart_requested_ = false;
  QEventLoop* run_ = nullptr;
  QRect offline_area_;
  bool online_ = true;
  // The main browser's last page did not load (the service was out of reach).
  bool page_failed_ = false;
  int login_state_ = login_state_out;
  int pending_play_index_ = -2;
  std::string user_id_;
  std::string login_uuid_;
  QTimer timer_100_;
  QTimer marker_retry_;
};
