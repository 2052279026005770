#include "shell/c_dlg_tool_system.h"

#include <QPainter>

#include "skin/c_button_registry.h"
#include "skin/skin_geometry.h"

namespace {

struct radio_item {
  int id;
  const char* caption;
  QRect rect;
};

struct group_frame {
  const char* title;
  QRect rect;
};

const radio_item radio_items[] = {
    {9510, "最小化到系统托盘，不退出程序", ltrb(10, 50, 343, 75)},
    {9511, "退出程序", ltrb(10, 75, 343, 100)},
    {9520, "网络中断时,自动尝试重新连接3次(间隔10秒/次)", ltrb(10, 125, 343, 150)},
    {9521, "网络中断时,手动尝试连接", ltrb(10, 150, 343, 175)},
    {9530, "启动时自动检查新版本", ltrb(10, 205, 343, 230)},
    {9531, "每周检测一次新版本", ltrb(10, 230, 343, 255)},
};

const group_frame group_frames[] = {
    {"关闭设置", ltrb(8, 40, 346, 105)},
    {"连接设置", ltrb(8, 115, 346, 180)},
    {"更新设置", ltrb(8, 195, 346, 260)},
};

const QColor frame_colour(204, 204, 204);
const QColor title_colour(131, 127, 141);

// A group box whose top edge leaves a gap for its title.
void draw_group_frame(QPainter& painter, const group_frame& frame) {
  const QString title = QString::fromUtf8(frame.title);
  const int l = frame.rect.left(), t = frame.rect.top();
  const int r = l + frame.rect.width(), b = t + frame.rect.height();
  const int title_width = painter.fontMetrics().horizontalAdvance(title);
  painter.setPen(QPen(frame_colour, 1));
  painter.drawLine(l, t, l, b);
  painter.drawLine(l, b, r, b);
  painter.drawLine(r, b, r, t);
  painter.drawLine(r, t, l + title_width + 8, t);
  painter.drawLine(l, t, l + 5, t);
  painter.setPen(title_colour);
  painter.drawText(QPoint(l + 7, t - 5 + painter.fontMetrics().ascent()), title);
}

}  // namespace

c_dlg_tool_system::c_dlg_tool_system(QWidget* parent) : c_dialog_base_normal(parent) {
  setWindowTitle(QStringLiteral("系统设置"));
  // 235 x 204 dialog units of an 8-point dialog font.
  setFixedSize(353, 332);
  create_buttons();
}

c_dlg_tool_system::~c_dlg_tool_system() {
  c_button_registry::release_buttons_of(this);
}

void c_dlg_tool_system::create_buttons() {
  for (int group = 0; group < 3; ++group) {
    for (int k = 0; k < 2; ++k) {
      const radio_item& item = radio_items[group * 2 + k];
      c_button_ex* button = c_button_registry::create_check_item(QString::fromUtf8(item.caption),
                                                                 item.rect, item.id, this, group);
      connect(button, &c_button_ex::clicked, this, [this, id = item.id] { on_command(id); });
    }
    c_button_registry::restore_group(radio_items[group * 2].id, radio_items[group * 2 + 1].id);
  }
  c_button_ex* ok = c_button_registry::create_default_button(QStringLiteral("确定"),
                                                             ltrb(10, 290, 97, 321), ok_id, this);
  c_button_ex* cancel = c_button_registry::create_second_button(
      QStringLiteral("取消"), ltrb(100, 296, 174, 321), cancel_id, this);
  connect(ok, &c_button_ex::clicked, this, [this] { on_command(ok_id); });
  connect(cancel, &c_button_ex::clicked, this, [this] { on_command(cancel_id); });
}

void c_dlg_tool_system::on_command(int control_id) {
  if (control_id == ok_id) {
    c_button_registry::save_states(this);
    accept();
  } else if (control_id == cancel_id) {
    reject();
  } else {
    c_button_registry::select_in_group(control_id);
  }
}

void c_dlg_tool_system::paintEvent(QPaintEvent* event) {
  c_dialog_base_normal::paintEvent(event);
  QPainter painter(this);
  for (const group_frame& frame : group_frames) draw_group_frame(painter, frame);
}
