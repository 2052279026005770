#include "service_lists/c_dlg_play_list_on_server_save_now.h"

#include <QLabel>

#include "common/c_error_box.h"
#include "playlists/CDB.h"
#include "playlists/play_list_sql.h"
#include "service/c_http_client.h"
#include "service/http_messages.h"
#include "service/http_post_error.h"
#include "service/service_endpoints.h"
#include "service_lists/message_boxes.h"
#include "service_lists/server_list_text.h"

namespace {

constexpr int lists_entry = 30;
constexpr int save_entry = 39;
constexpr int room_entry = 40;
constexpr int capacity_entry = 41;

}  // namespace

c_dlg_play_list_on_server_save_now::c_dlg_play_list_on_server_save_now(c_list_ctrl_ex* calling_list,
                                                                       QWidget* parent)
    : c_dialog_base_normal(parent),
      calling_list_(calling_list),
      lists_(new QComboBox(this)),
      modes_(new QComboBox(this)),
      ok_(new c_button_ex(c_button_ex::default_push, QStringLiteral("确定"),
                          QRect(148, 150, 70, 24), id_ok, this)),
      cancel_(new c_button_ex(c_button_ex::second_push, QStringLiteral("取消"),
                              QRect(226, 150, 70, 24), id_cancel, this)) {
  setWindowTitle(QStringLiteral("保存播放列表"));
  setFixedSize(310, 186);
  auto* list_label = new QLabel(QStringLiteral("请选择一个存在的分类:"), this);
  list_label->setGeometry(14, 36, 282, 18);
  lists_->setGeometry(14, 56, 282, 24);
  auto* mode_label = new QLabel(QStringLiteral("保存的方式:"), this);
  mode_label->setGeometry(14, 88, 282, 18);
  modes_->setGeometry(14, 108, 282, 24);
  modes_->addItem(QStringLiteral("覆盖"), int{overwrite});
  modes_->addItem(QStringLiteral("追加"), int{append});
  modes_->setCurrentIndex(1);
  ok_->setEnabled(false);
  connect(ok_, &QAbstractButton::clicked, this, [this] { command(id_ok); });
  connect(cancel_, &QAbstractButton::clicked, this, [this] { command(id_cancel); });
  http_request request;
  request.kind = http_request_kind::server_lists;
  request.url = get_service_url(lists_entry);
  request.context = this;
  c_http_client().post_http_request(std::move(request));
}

c_button_ex* c_dlg_play_list_on_server_save_now::button(int id) const {
  if (id == id_ok) return ok_;
  if (id == id_cancel) return cancel_;
  return nullptr;
}

void c_dlg_play_list_on_server_save_now::command(int id) {
  if (id == id_ok) save();
  if (id == id_cancel) reject();
}

void c_dlg_play_list_on_server_save_now::on_server_reply(int message, const std::string& reply) {
  if (message != http_reply_message::server_lists) return;
  for (const auto& list : server_list_text::server_lists(reply)) {
    lists_->addItem(QString::fromStdString(list.name), list.id);
  }
  if (lists_->count() == 0) return;
  lists_->setCurrentIndex(0);
  ok_->setEnabled(true);
}

// The rows as the table holds them, newest first. A row without a music id is left out.
c_dlg_play_list_on_server_save_now::upload c_dlg_play_list_on_server_save_now::local_music_ids() {
  upload items;
  const int list = calling_list_ && calling_list_->list_id() == 1 ? 1 : 0;
  CDB db;
  if (db.reopen() != 1 || db.query(play_list_sql::select_all(list, true)) != 1) return items;
  for (; !db.at_end(); db.move_next()) {
    const std::string id = server_list_text::music_id(db.field("music_url"));
    if (id.empty()) continue;
    items.music_ids += id + "|";
    ++items.rows;
  }
  return items;
}

bool c_dlg_play_list_on_server_save_now::fits(const upload& items, const std::string& list_id,
                                              int mode) {
  const c_http_client client;
  if (mode == overwrite) {
    if (!message_boxes::ask_ok_cancel(
            this,
            "你当前选择的保存方式为覆盖,原来该分类下的其他曲目将会被全部删"
            "除.确认要采用覆盖方式吗?")) {
      return false;
    }
    const int capacity =
        server_list_text::reply_number(client.http_get_text(get_service_url(capacity_entry)));
    if (items.rows <= capacity) return true;
    c_error_box::show("当前播放列表最多能容纳 " + std::to_string(capacity) + " 首曲目.");
    return false;
  }
  const int room = server_list_text::reply_number(
      client.http_get_text(get_service_url(room_entry) + "?v_pid=" + list_id));
  if (items.rows <= room) return true;
  c_error_box::show("当前播放列表还可追加 " + std::to_string(room) + " 首曲目.");
  return false;
}

void c_dlg_play_list_on_server_save_now::save() {
  if (lists_->currentIndex() < 0) return;
  const upload items = local_music_ids();
  const std::string list_id = std::to_string(lists_->currentData().toInt());
  const int mode = modes_->currentData().toInt();
  if (!fits(items, list_id, mode)) return;
  ok_->setEnabled(false);
  try {
    c_http_client().http_post_form(get_service_url(save_entry),
                                   "v_save_type_id=" + std::to_string(mode) +
                                       "&v_type_id=" + list_id + "&v_music_ids=" + items.music_ids);
  } catch (const http_post_error& error) {
    // Reporting success here would tell the user the list is on the service when it is not.
    c_error_box::show(std::string("保存播放列表失败 (") + error.what() + ")");
    ok_->setEnabled(true);
    return;
  }
  message_boxes::inform(this, "保存播放列表成功");
  accept();
}
