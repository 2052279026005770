#pragma once

#include <QPoint>
#include <QRect>
#include <QWidget>

#include "playlists/c_list_ctrl_ex.h"

// The small window that floats over the main window and holds the two local play lists
// under two tabs, "播放列表" (list 0) and "分类列表" (list 1). It remembers which tab was
// shown and names the list that previous, next and the end of a track act on.
class c_media_player_play_list : public QWidget {
  Q_OBJECT

 public:
  static constexpr int panel_width = 385;
  static constexpr int panel_height = 406;
  static constexpr QPoint offset_from_main_window{93, 124};
  static constexpr QRect tab_0_rect{QPoint(5, 5), QPoint(72, 31)};
  static constexpr QRect tab_1_rect{QPoint(74, 5), QPoint(157, 31)};
  static inline const QColor line_colour{173, 164, 191};
  static inline const QColor tab_text_colour{78, 73, 93};

  explicit c_media_player_play_list(QWidget* parent = nullptr);
  // list 1 goes first, then list 0; each writes its table and its current row.
  ~c_media_player_play_list() override;

  // Makes the panel a window floating over player_panel (none: a window of its own) and
  // places both lists inside it.
  void create(QWidget* player_panel);

  // List 0 for 0, list 1 for any other number.
  c_list_ctrl_ex& list(int n);
  // The list of the stored shown tab.
  c_list_ctrl_ex& shown_list();
  void load_lists();
  c_list_ctrl_ex* playing_list() const { return playing_list_; }
  void set_playing_list(c_list_ctrl_ex* list) { playing_list_ = list; }
  int shown_tab() const { return shown_tab_; }
  void show_tab(int n);
  void toggle_visible();
  void follow_main_window(QPoint main_window_top_left);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  void place_list(c_list_ctrl_ex& list);

  // Members, so they go before the window itself and in this order's reverse.
  c_list_ctrl_ex list_0_{this};
  c_list_ctrl_ex list_1_{this};
  c_list_ctrl_ex* playing_list_ = nullptr;
  int shown_tab_ = 0;
  bool visible_ = false;
  bool created_ = false;
};
