#include "service_lists/c_dlg_play_list_on_server.h"

#include <QDesktopServices>
#include <QGroupBox>
#include <QHeaderView>
#include <QUrl>
#include <algorithm>

#include "common/c_error_box.h"
#include "playlists/CDB.h"
#include "playlists/play_list_sql.h"
#include "service/c_http_client.h"
#include "service/c_url_encoder.h"
#include "service/http_messages.h"
#include "service/service_endpoints.h"
#include "service_lists/c_dlg_play_list_on_server_new.h"
#include "service_lists/c_list_fill_state.h"
#include "service_lists/i_service_session.h"
#include "service_lists/message_boxes.h"
#include "service_lists/server_list_text.h"

namespace {

constexpr int lists_entry = 30;
constexpr int create_entry = 31;
constexpr int delete_entry = 32;
constexpr int items_entry = 34;
constexpr int login_page_entry = 35;
constexpr int permission_entry = 37;
constexpr int service_page_entry = 38;

constexpr const char* loading_text = "Loading data,please wait ...";
constexpr const char* creating_text = "Create play list,please wait ...";
constexpr const char* downloading_text = "正在下载,请稍候...";
constexpr const char* idle_text = "点下载按钮后,将更新本地播放列表";
constexpr const char* downloaded_text = "点下载按钮后,将更新本地列表";

struct button_place {
  int id;
  const char* caption;
  QRect rect;
};

constexpr int name_column_width = 180;
constexpr int time_column_width = 124;

void open_in_browser(const std::string& address) {
  QDesktopServices::openUrl(QUrl(QString::fromStdString(address)));
}

}  // namespace

c_dlg_play_list_on_server::c_dlg_play_list_on_server(c_list_ctrl_ex* calling_list,
                                                     const i_service_session& session,
                                                     QWidget* parent)
    : c_dialog_base_normal(parent),
      calling_list_(calling_list),
      session_(session),
      open_page_(open_in_browser),
      fill_state_(nullptr),
      lists_(new QTreeWidget(this)),
      status_(new QLabel(this)) {
  setWindowTitle(QStringLiteral("管理服务器上的分类列表"));
  setFixedSize(420, 336);
  auto* caption = new QLabel(QStringLiteral("全部列表"), this);
  caption->setGeometry(12, 32, 310, 16);
  lists_->setGeometry(12, 50, 310, 186);
  lists_->setRootIsDecorated(false);
  lists_->setHeaderHidden(true);
  lists_->setSelectionMode(QAbstractItemView::SingleSelection);
  lists_->setSelectionBehavior(QAbstractItemView::SelectRows);
  lists_->setColumnCount(2);
  lists_->header()->setStretchLastSection(false);
  lists_->setColumnWidth(0, name_column_width);
  lists_->setColumnWidth(1, time_column_width);
  auto* group = new QGroupBox(QStringLiteral("说明"), this);
  group->setGeometry(12, 242, 396, 50);
  status_->setParent(group);
  status_->setGeometry(8, 20, 380, 22);
  status_->setAlignment(Qt::AlignCenter);
  add_buttons();
  fill_state_ = new c_list_fill_state(download_target(), this);
  load_server_lists();
}

void c_dlg_play_list_on_server::add_buttons() {
  const button_place places[] = {
      {id_new, "新建", QRect(334, 50, 74, 24)},     {id_rename, "重命名", QRect(334, 82, 74, 24)},
      {id_delete, "删除", QRect(334, 114, 74, 24)}, {id_download, "下载", QRect(334, 146, 74, 24)},
      {id_ok, "确定", QRect(252, 302, 74, 24)},     {id_cancel, "取消", QRect(334, 302, 74, 24)},
  };
  for (const auto& place : places) {
    const int kind = place.id == id_ok ? c_button_ex::default_push : c_button_ex::second_push;
    auto* made =
        new c_button_ex(kind, QString::fromUtf8(place.caption), place.rect, place.id, this);
    connect(made, &QAbstractButton::clicked, this, [this, id = place.id] { command(id); });
    buttons_.push_back(made);
  }
}

c_button_ex* c_dlg_play_list_on_server::button(int id) const {
  for (auto* made : buttons_) {
    if (made->control_id() == id) return made;
  }
  return nullptr;
}

int c_dlg_play_list_on_server::row_id(int row) const {
  const auto* item = lists_->topLevelItem(row);
  return item ? item->data(0, Qt::UserRole).toInt() : 0;
}

void c_dlg_play_list_on_server::set_status(const char* text) {
  status_->setText(QString::fromUtf8(text));
}

void c_dlg_play_list_on_server::post(const std::string& address, int kind) {
  http_request request;
  request.kind = kind;
  request.url = address;
  request.context = this;
  if (kind == http_request_kind::server_list_items) request.play_list = fill_state_;
  c_http_client().post_http_request(std::move(request));
}

void c_dlg_play_list_on_server::load_server_lists() {
  lists_->clear();
  set_status(loading_text);
  post(get_service_url(lists_entry), http_request_kind::server_lists);
}

void c_dlg_play_list_on_server::command(int id) {
  switch (id) {
    case id_new:
      create_list();
      break;
    case id_rename:
      rename_selected();
      break;
    case id_delete:
      delete_selected();
      break;
    case id_download:
      download_selected();
      break;
    case id_ok:
      accept();
      break;
    case id_cancel:
      reject();
      break;
    default:
      break;
  }
}

void c_dlg_play_list_on_server::on_server_reply(int message, const std::string& reply) {
  switch (message) {
    case http_reply_message::server_lists:
      take_server_lists(reply);
      break;
    case http_reply_message::server_list_edit:
      take_edit_reply(reply);
      break;
    case http_reply_message::server_list_items:
      take_downloaded_items(reply);
      break;
    default:
      break;
  }
}

void c_dlg_play_list_on_server::take_server_lists(const std::string& reply) {
  set_status(idle_text);
  for (const auto& list : server_list_text::server_lists(reply)) {
    auto* row = new QTreeWidgetItem(
        lists_, {QString::fromStdString(list.name), QString::fromStdString(list.created)});
    row->setData(0, Qt::UserRole, list.id);
    row->setToolTip(0, row->text(0));
    row->setToolTip(1, row->text(1));
  }
}

void c_dlg_play_list_on_server::take_edit_reply(const std::string& reply) {
  set_status(idle_text);
  if (reply == "yes") {
    load_server_lists();
  } else {
    c_error_box::show("创建播放列表失败");
  }
}

void c_dlg_play_list_on_server::create_list() {
  if (c_http_client().http_get_text(get_service_url(permission_entry)) != "ok") {
    if (message_boxes::ask_ok_cancel(this,
                                     "自定义播放列表已经用完了，希望新增自定义播放列表吗 ?")) {
      open_page_(get_service_url(login_page_entry) + "?vuuid=" + session_.login_uuid() +
                 "&vpath=" + get_service_url(service_page_entry));
    }
    return;
  }
  c_dlg_play_list_on_server_new name_dialog(this);
  if (name_dialog.exec() != QDialog::Accepted || name_dialog.name().empty()) return;
  set_status(creating_text);
  post(get_service_url(create_entry) + "?" + c_url_encoder().url_encode(name_dialog.name()),
       http_request_kind::server_list_edit);
}

void c_dlg_play_list_on_server::rename_selected() {
  for (int row : selected_rows()) {
    c_dlg_play_list_on_server_new name_dialog(this);
    name_dialog.set_name(lists_->topLevelItem(row)->text(0).toStdString());
    if (name_dialog.exec() != QDialog::Accepted || name_dialog.name().empty()) continue;
    set_status(creating_text);
    post(get_service_url(create_entry) + "?" + c_url_encoder().url_encode(name_dialog.name()) +
             "&0&" + std::to_string(row_id(row)),
         http_request_kind::server_list_edit);
  }
}

void c_dlg_play_list_on_server::delete_selected() {
  const auto rows = selected_rows();
  std::string names;
  std::string ids;
  for (int row : rows) {
    names += "  " + lists_->topLevelItem(row)->text(0).toStdString() + "\r\n";
    ids += std::to_string(row_id(row)) + "|";
  }
  if (message_boxes::ask_ok_cancel(this, "确认要删除服务器上的分类: " + names)) {
    c_http_client().http_get_text(get_service_url(delete_entry) + "?v_ids=" + ids);
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) delete lists_->takeTopLevelItem(*row);
  }
  load_server_lists();
}

void c_dlg_play_list_on_server::download_selected() {
  download_target_ = calling_list_;
  const auto rows = selected_rows();
  if (rows.empty()) {
    c_error_box::show("请选中你准备下载的播放列表");
    return;
  }
  const std::string name = lists_->topLevelItem(rows.front())->text(0).toStdString();
  if (!message_boxes::ask_ok_cancel(
          this, "确认从服务器下载 [ " + name +
                    " ] 到本地列表,点确定后本地列表下的曲目将会被新曲目覆盖,确认要下载 ?")) {
    return;
  }
  set_status(downloading_text);
  post(get_service_url(items_entry) + "?v_play_list_id=" + std::to_string(row_id(rows.front())),
       http_request_kind::server_list_items);
}

c_list_ctrl_ex* c_dlg_play_list_on_server::download_target() const {
  if (download_target_) return download_target_;
  if (calling_list_) return calling_list_;
  return qobject_cast<c_list_ctrl_ex*>(parentWidget());
}

// The new rows replace the table in one batch, so a failure half-way (or a program that
// dies) leaves the old list rather than a part of the new one.
void c_dlg_play_list_on_server::take_downloaded_items(const std::string& reply) {
  set_status(downloaded_text);
  c_list_ctrl_ex* target = download_target();
  if (!target) return;
  const int list = target->list_id() == 1 ? 1 : 0;
  const auto tracks = server_list_text::server_tracks(reply);
  static const std::string no_second_title;
  const auto values_of = [&tracks](std::size_t row, std::vector<std::string_view>& values) {
    const auto& track = tracks[row];
    values = {track.title, no_second_title, track.music_url, track.album_url};
  };
  CDB db;
  if (db.reopen() != 1) return;
  const bool written =
      db.begin() == 1 && db.execute(play_list_sql::delete_all(list)) == 1 &&
      db.execute_each(play_list_sql::insert_row_parameters(list), tracks.size(), values_of) == 1;
  if (!written) {
    db.rollback();
    return;
  }
  if (db.commit() != 1) return;
  target->load(list);
  message_boxes::inform(this, "从服务器列表成功下载曲目: " +
                                  std::to_string(server_list_text::records(reply).size()) + "首");
}

std::vector<int> c_dlg_play_list_on_server::selected_rows() const {
  std::vector<int> rows;
  for (const auto& index : lists_->selectionModel()->selectedRows()) rows.push_back(index.row());
  std::sort(rows.begin(), rows.end());
  return rows;
}
