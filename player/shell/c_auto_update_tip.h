#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class i_shell_host;

// The notice in the player panel that a newer version is known: red text over the skin's
// tip image; a click starts the updater and ends the player. Before a newer version is
// known it shows an idle text and a click opens a link, when there is one.
class c_auto_update_tip : public QWidget {
  Q_OBJECT

 public:
  static constexpr int control_id = 873;
  static constexpr const char* notice_text = "有新版本点这里自动升级";
  static constexpr const char* updater_name = "morvaneau";

  c_auto_update_tip(i_shell_host& host, QWidget* panel);

  bool notice_shown() const { return notice_shown_; }
  // A newer version is known: the notice shows from now on.
  void show_notice();
  // Asks with the service's message whether to upgrade now: OK upgrades, Cancel shows
  // the notice.
  void offer_upgrade(const QString& message);
  // Starts the updater and ends the player once the notice is shown; before that opens
  // the link, or does nothing without one.
  void upgrade_now();

  void set_notice_colour(const QColor& colour) { notice_colour_ = colour; }
  void set_idle_text(const QString& text);
  void set_link(const QString& address);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void update_cursor();

  i_shell_host& host_;
  bool notice_shown_ = false;
  QColor notice_colour_ = QColor(255, 0, 0);
  QString idle_text_;
  QString link_;
};
