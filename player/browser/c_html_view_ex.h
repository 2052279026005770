#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QWebEngineView>
#include <string>
#include <vector>

#include "browser/i_html_view.h"

class CDocHostSite;
class i_page_bridge_host;

// The browser view in which the player shows the service's pages (start page, login,
// registration, album pages, adverts), and the bridge from their script into the
// player: a page's window.external carries the login hand-over, the forced upgrade,
// tracks for the play lists and download requests. It records the page being loaded,
// lets new windows open only from the login and registration pages, and offers only
// the editing commands in its context menu. The view has no border of its own and
// draws with the application's style.
//
// Threads: interface thread only.
class c_html_view_ex : public QWebEngineView, public i_html_view {
  Q_OBJECT

 public:
  static constexpr int logged_in_state = 101;

  explicit c_html_view_ex(QWidget* parent = nullptr);
  ~c_html_view_ex() override;

  QWidget* widget() override { return this; }
  // Popups and adverts have no host.
  void set_host(i_page_bridge_host* host) override { host_ = host; }
  // The album pages are asked for relative to the page shown.
  void navigate(const std::string& address) override;
  QUrl address() const override { return url(); }
  void run_script(const QString& script) override;
  void when_loaded(std::function<void(bool)> done) override;
  void set_discarded(bool discarded) override;

  // The address of the page being loaded, lower-cased, with the tool host's base cut out.
  const std::string& current_page() const { return current_page_; }
  const std::vector<std::string>& popup_pages() const { return popup_pages_; }
  void record_current_page(const QUrl& address);
  // A page whose address holds one of popup_pages (in any letter case) may open windows.
  bool new_window_allowed() const;
  // A window of its own, owned by this view, for a page's new window.
  c_html_view_ex* open_popup();

  // What page script reaches through window.external.
  void on_dispatch_check_morvane_version(int version);
  void on_dispatch_set_xxx_id(int user_id);
  void on_dispatch_play_one_music(const QString& text);
  void on_dispatch_play_all_music(const QString& text);
  void on_dispatch_add_file_to_my_play_list(const QString& text);
  void on_dispatch_down_music(const QString& text);

  // One time-stamped line in "debug.info.txt" of the program folder; a file that cannot
  // be written never stops the caller.
  static void append_debug_info(const std::string& text);
  // The program's message box with the information icon; the button pressed.
  static int show_message(QWidget* owner, const QString& text,
                          QMessageBox::StandardButtons buttons);
  // An editing command of the context menu (0, a dismissed menu, does nothing).
  void command(int id);

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void watch_key_widget();

  CDocHostSite* site_;
  i_page_bridge_host* host_ = nullptr;
  std::string current_page_;
  std::vector<std::string> popup_pages_;
  QPointer<QWidget> key_widget_;
};
