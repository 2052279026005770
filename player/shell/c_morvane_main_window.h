#pragma once

#include <QDialog>
#include <QTimer>
#include <string>

class QWebEngineView;

// The program's one top-level window: the embedded browser that shows the service's
// pages, over the player panel's strip.
class c_morvane_main_window : public QDialog {
  Q_OBJECT

 public:
  static constexpr int main_browser_id = 768;
  static constexpr int client_width = 815;
  static constexpr int client_height = 610;
  static constexpr int deferred_start_ms = 3000;

  explicit c_morvane_main_window(QWidget* parent = nullptr);

  QWebEngineView* main_browser() const { return main_browser_; }

  // The signed-in user's session parameters, sent with most service requests: the
  // user id the service's login page hands over, and the session token fetched right
  // after it, kept exactly as received. Both empty until login.
  std::string user_id;
  std::string login_uuid;
  void layout_children();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void init_dialog();
  void on_timer_100();

  QWebEngineView* main_browser_ = nullptr;
  QTimer timer_100_;
};
