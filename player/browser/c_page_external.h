#pragma once

#include <QObject>
#include <QString>

class c_html_view_ex;

// What a page's window.external reaches over the web channel: exactly the six
// on_dispatch_ methods, each handed to the view. A call is dropped unless the page the
// view shows belongs to one of the service's two hosts, so a page reached by a link out
// of the service cannot drive the player even if it found the channel.
//
// Threads: the channel calls these on the interface thread.
class c_page_external : public QObject {
  Q_OBJECT

 public:
  explicit c_page_external(c_html_view_ex& view);

  Q_INVOKABLE void on_dispatch_check_morvane_version(int version);
  Q_INVOKABLE void on_dispatch_set_xxx_id(int user_id);
  Q_INVOKABLE void on_dispatch_play_one_music(const QString& text);
  Q_INVOKABLE void on_dispatch_play_all_music(const QString& text);
  Q_INVOKABLE void on_dispatch_add_file_to_my_play_list(const QString& text);
  Q_INVOKABLE void on_dispatch_down_music(const QString& text);

 private:
  bool caller_allowed() const;

  c_html_view_ex& view_;
};
