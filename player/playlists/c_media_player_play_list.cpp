#include "playlists/c_media_player_play_list.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>

#include "common/c_config_store.h"
#include "common/config_entries.h"
#include "skin/c_mem_dc.h"
#include "skin/skin_drawing.h"

namespace {

constexpr int list_left = 1;
constexpr int list_top = 32;
constexpr int list_width = 383;
constexpr int list_height = 373;
constexpr int column_0_width = 222;
constexpr int column_1_width = c_media_player_play_list::panel_width - 242;
constexpr const char* tab_picture = "playimg\\playListTitle.bmp";

}  // namespace

c_media_player_play_list::c_media_player_play_list(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  resize(panel_width, panel_height);
}

c_media_player_play_list::~c_media_player_play_list() = default;

void c_media_player_play_list::create(QWidget* player_panel) {
  setParent(player_panel, Qt::Tool | Qt::FramelessWindowHint);
  resize(panel_width, panel_height);
  shown_tab_ = config_entries::read_current_show_id();
  place_list(list_0_);
  place_list(list_1_);
  created_ = true;
}

void c_media_player_play_list::place_list(c_list_ctrl_ex& list) {
  list.setGeometry(list_left, list_top, list_width, list_height);
  list.header()->resizeSection(0, column_0_width);
  list.header()->resizeSection(1, column_1_width);
  list.hide();
  list.create(this);
}

c_list_ctrl_ex& c_media_player_play_list::list(int n) {
  return n == 0 ? list_0_ : list_1_;
}

c_list_ctrl_ex& c_media_player_play_list::shown_list() {
  return list(config_entries::read_current_show_id() == 0 ? 0 : 1);
}

void c_media_player_play_list::load_lists() {
  list_0_.load(0);
  list_1_.load(1);
}

void c_media_player_play_list::show_tab(int n) {
  c_config_store::write_int(config_entries::current_show_id, n);
  update(tab_0_rect);
  update(tab_1_rect);
  if (n == 0) {
    shown_tab_ = 0;
    list_1_.hide();
    list_0_.show();
  } else if (n == 1) {
    shown_tab_ = 1;
    list_1_.show();
    list_0_.hide();
  }
}

void c_media_player_play_list::toggle_visible() {
  setVisible(!visible_);
  visible_ = !visible_;
}

void c_media_player_play_list::follow_main_window(QPoint main_window_top_left) {
  if (!created_) return;
  setGeometry(
      QRect(main_window_top_left + offset_from_main_window, QSize(panel_width, panel_height)));
}

void c_media_player_play_list::paintEvent(QPaintEvent*) {
  QPainter target(this);
  c_mem_dc surface(this, target, rect(), false);
  QPainter& painter = surface.painter();
  painter.setPen(line_colour);
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  painter.fillRect(rect().adjusted(1, 1, -1, -1), Qt::white);
  const QPoint outline[] = {{0, 31}, {4, 31}, {4, 4}, {158, 4}, {158, 31}, {73, 31}, {73, 4}};
  painter.drawPolyline(outline, 7);
  painter.drawLine(0, 31, panel_width, 31);
  const QRect shown = shown_tab_ == 1 ? tab_1_rect : tab_0_rect;
  const QRect other = shown_tab_ == 1 ? tab_0_rect : tab_1_rect;
  draw_image_stretched(painter, tab_picture, shown);
  painter.fillRect(other.adjusted(0, 0, 0, -1), Qt::white);
  painter.setPen(tab_text_colour);
  const int centred = Qt::AlignCenter | Qt::TextSingleLine;
  painter.drawText(tab_0_rect, centred, QStringLiteral("播放列表"));
  painter.drawText(tab_1_rect, centred, QStringLiteral("分类列表"));
}

void c_media_player_play_list::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (tab_1_rect.contains(at) && shown_tab_ != 1) {
    show_tab(1);
  } else if (tab_0_rect.contains(at) && shown_tab_ != 0) {
    show_tab(0);
  }
  QWidget::mousePressEvent(event);
}

void c_media_player_play_list::mouseMoveEvent(QMouseEvent* event) {
  if (tab_1_rect.contains(event->position().toPoint())) {
    setCursor(Qt::PointingHandCursor);
  } else {
    unsetCursor();
  }
  QWidget::mouseMoveEvent(event);
}
