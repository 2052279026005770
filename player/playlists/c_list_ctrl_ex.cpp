#include "playlists/c_list_ctrl_ex.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "common/address_text.h"
#include "common/c_config_store.h"
#include "common/c_error_box.h"
#include "common/config_entries.h"
#include "common/debug_log.h"
#include "playlists/CDB.h"
#include "playlists/c_list_loader.h"
#include "playlists/c_media_player_play_list.h"
#include "playlists/c_play_list_delegate.h"
#include "playlists/i_music_download.h"
#include "playlists/i_play_list_host.h"
#include "playlists/i_server_list_dialogs.h"
#include "playlists/i_track_player.h"
#include "playlists/payload_separators.h"
#include "playlists/play_list_sql.h"
#include "service/c_http_client.h"
#include "service/service_addresses.h"
#include "service/service_endpoints.h"
#include "skin/c_menu_ex.h"
#include "skin/skin_drawing.h"

namespace {

constexpr int nothing_pending = -2;
constexpr int stream_base_entry = 3;
constexpr int download_address_entry = 26;
constexpr int music_title_entry = 27;

const std::vector<c_menu_ex::item>& menu_table() {
  static const std::vector<c_menu_ex::item> table = {
      {c_list_ctrl_ex::command_play, QStringLiteral("播放")},
      {c_list_ctrl_ex::command_delete, QStringLiteral("删除 [ 键盘 Delete 键 ]")},
      {c_list_ctrl_ex::command_move_up, QStringLiteral("上移")},
      {c_list_ctrl_ex::command_move_down, QStringLiteral("下移")},
      {c_list_ctrl_ex::command_clear, QStringLiteral("清空列表")},
      {0, {}},
      {c_list_ctrl_ex::command_manage_server_lists, QStringLiteral("管理服务器上的分类列表")},
      {c_list_ctrl_ex::command_save_to_server, QStringLiteral("保存列表中的全部曲目到服务器")},
      {c_list_ctrl_ex::command_send_to_play_list, QStringLiteral("发送到播放列表")},
      {c_list_ctrl_ex::command_send_to_category_list, QStringLiteral("发送到分类列表")},
      {0, {}},
      {c_list_ctrl_ex::command_album_details, QStringLiteral("查看其所在专辑详情")},
      {c_list_ctrl_ex::command_album_comments, QStringLiteral("评论其所在专辑")},
      {c_list_ctrl_ex::command_download, QStringLiteral("下载曲目")},
  };
  return table;
}

// The position of the entry that would send a list's rows to that same list.
std::vector<int> removed_menu_positions(int list_id) {
  const int own = list_id == 1 ? c_list_ctrl_ex::command_send_to_category_list
                               : c_list_ctrl_ex::command_send_to_play_list;
  const auto& table = menu_table();
  for (size_t i = 0; i < table.size(); ++i) {
    if (table[i].id == own) return {static_cast<int>(i)};
  }
  return {};
}

std::vector<std::string> split(const std::string& text, const std::string& delimiters) {
  std::vector<std::string> pieces;
  split_text(text, delimiters, pieces);
  return pieces;
}

std::shared_ptr<play_item> copy_for_another_list(const play_item& source) {
  auto copy = std::make_shared<play_item>();
  copy->music_url = source.music_url;
  copy->title_english = source.title_english;
  copy->title_chinese = source.title_chinese;
  copy->album_url = source.album_url;
  copy->album_name = source.album_name;
  return copy;
}

}  // namespace

c_list_ctrl_ex::c_list_ctrl_ex(QWidget* parent)
    : QTreeView(parent),
      model_(new c_play_list_model(this)),
      delegate_(new c_play_list_delegate(*this)),
      album_worker_(*this) {
  setModel(model_);
  setItemDelegate(delegate_);
  setHeaderHidden(true);
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setIndentation(0);
  setUniformRowHeights(true);
  setSortingEnabled(false);
  setAllColumnsShowFocus(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setFrameShape(QFrame::NoFrame);
  setFont(create_font(QStringLiteral("Tahoma"), 13, false));
  QPalette colours = palette();
  colours.setColor(QPalette::Base, Qt::white);
  setPalette(colours);
  hide();
}

c_list_ctrl_ex::~c_list_ctrl_ex() {
  album_worker_.stop();
  // A list that is still arriving is not what the table holds: it is not written back.
  const bool complete = !loading();
  loader_.reset();
  if (complete && (list_id_ == 0 || list_id_ == 1)) {
    save_list();
    c_config_store::write_int(config_entries::current_item_index(list_id_), current_index_);
  }
}

void c_list_ctrl_ex::create(c_media_player_play_list* panel) {
  panel_ = panel;
  album_worker_.start();
}

void c_list_ctrl_ex::load(int list_id) {
  list_id_ = list_id;
  loader_.reset();
  model_->clear();
  current_index_ = -1;
  end_drag();
  loader_ = std::make_unique<c_list_loader>(*this, list_id, ++load_generation_);
}

void c_list_ctrl_ex::take_loaded_rows(int generation,
                                      const std::vector<std::shared_ptr<play_item>>& rows,
                                      bool last) {
  if (generation != load_generation_ || !loader_) return;
  append_rows(rows);
  if (!last) return;
  loader_.reset();
  list_loaded();
}

void c_list_ctrl_ex::list_loaded() {
  bool writing = true;
  for (const auto& record : std::exchange(unsaved_before_login_, {})) {
    writing = append_track(record, writing);
  }
  if (config_entries::read_current_play_list_id() == list_id_) {
    if (panel_) panel_->set_playing_list(this);
    restore_and_play();
  }
  if (panel_) panel_->show_tab(config_entries::read_current_show_id());
}

void c_list_ctrl_ex::append_rows(const std::vector<std::shared_ptr<play_item>>& rows) {
  model_->append(rows);
  album_worker_.enqueue(rows);
}

void c_list_ctrl_ex::take_album_name(const std::shared_ptr<play_item>& item,
                                     const std::string& name) {
  item->album_name = name;
  item->album_resolved = 1;
  viewport()->update();
}

void c_list_ctrl_ex::restore_and_play() {
  if (count() == 0) return;
  if (host_ && host_->pending_play_index() != nothing_pending) {
    current_index_ = host_->pending_play_index();
    host_->set_pending_play_index(nothing_pending);
  } else {
    current_index_ = std::clamp(config_entries::read_current_item_index(list_id_), 0, count() - 1);
  }
  scrollTo(model_->index(std::clamp(current_index_, 0, count() - 1), 0));
  play_current();
}

void c_list_ctrl_ex::play_step(int mode) {
  if (count() == 0) return;
  if (mode == 0) {
    current_index_ = current_index_ - 1 < 0 ? count() - 1 : current_index_ - 1;
  } else if (mode == 1) {
    current_index_ = current_index_ + 1 >= count() ? 0 : current_index_ + 1;
  } else if (current_index_ > count() - 1 || current_index_ < 1) {
    current_index_ = 0;
  }
  play_current();
}

void c_list_ctrl_ex::play_current() {
  // A pending row from before the login may name a row that is not there.
  if (current_index_ < 0 || current_index_ >= count()) return;
  const play_item& row = item(current_index_);
  if (player_) {
    player_->play_track(get_service_url(stream_base_entry) + row.music_url, row.title_english,
                        row.title_chinese, row.album_url);
  }
  viewport()->update();
}

void c_list_ctrl_ex::become_playing_list() {
  c_config_store::write_int(config_entries::current_play_list_id, list_id_ == 1 ? 1 : 0);
  if (panel_) panel_->set_playing_list(this);
}

void c_list_ctrl_ex::play_selected() {
  const std::vector<int> rows = selected_rows();
  if (count() == 0 || rows.empty()) return;
  become_playing_list();
  current_index_ = rows.front();
  play_current();
}

bool c_list_ctrl_ex::append_track(const track_payload::track_record& record, bool write) {
  auto row = std::make_shared<play_item>();
  row->title_english = record.title_english;
  row->title_chinese = record.title_chinese;
  row->music_url = record.music_url;
  row->album_url = record.album_url;
  append_rows({row});
  if (!host_) return false;
  const bool before_login = !host_->logged_in();
  const int generation = load_generation_;
  CDB& db = host_->database();
  if (!write || db.execute(play_list_sql::insert_row(0, row->title_english, row->title_chinese,
                                                     row->music_url, row->album_url)) != 1) {
    if (before_login) keep_refused_row(record, row, generation);
    return false;
  }
  row->id = db.scalar(play_list_sql::select_last_id(0), "id");
  return true;
}

// The error box runs its own event loop, so the login's load may have run meanwhile: one
// that has ended took the row off the table, one to come (or still running) adds it again.
void c_list_ctrl_ex::keep_refused_row(const track_payload::track_record& record,
                                      const std::shared_ptr<play_item>& row, int generation) {
  if (generation != load_generation_ && !loading()) {
    append_rows({row});
  } else {
    unsaved_before_login_.push_back(record);
  }
}

void c_list_ctrl_ex::add_one(const std::string& text) {
  track_payload::track_record record;
  if (!track_payload::one(text, record)) {
    c_error_box::show("play one item error");
    return;
  }
  const std::size_t unsaved_before = unsaved_before_login_.size();
  append_track(record);
  start_pending_or_playing(count() - 1, 1, true, unsaved_before);
}

void c_list_ctrl_ex::add_all(const std::string& text) {
  const track_payload::track_records payload = track_payload::all(text);
  for (int i = 0; i < payload.rejected; ++i) c_error_box::show("play one item error");
  const int first_added = count();
  const std::size_t unsaved_before = unsaved_before_login_.size();
  // Once the database refuses a row (locked by another program, read-only, gone), the
  // rest are only shown: each further try would hold the interface up for the whole
  // busy wait and show the same box again. The table keeps them for the save at exit.
  bool writing = true;
  for (const auto& record : payload.tracks) writing = append_track(record, writing);
  // Nothing valid arrived: nothing starts.
  if (!payload.tracks.empty()) {
    start_pending_or_playing(first_added, static_cast<int>(payload.tracks.size()), payload.autoplay,
                             unsaved_before);
  }
}

// Logged in, the first added row plays now; before login its table row is remembered
// and plays once the lists have been loaded.
void c_list_ctrl_ex::start_pending_or_playing(int first_added, int added, bool autoplay,
                                              std::size_t unsaved_before) {
  if (host_ && host_->logged_in()) {
    if (!autoplay) return;
    scrollTo(model_->index(count() - 1, 0));
    current_index_ = first_added;
    play_step(2);
    c_config_store::write_int(config_entries::current_play_list_id, 0);
    if (panel_) panel_->set_playing_list(this);
    return;
  }
  if (!host_) return;
  const int table_rows =
      std::atoi(host_->database().scalar(play_list_sql::count_rows(0), "nx").c_str());
  // Rows written are the table's last; refused ones follow the whole table after the load.
  const int refused = static_cast<int>(unsaved_before_login_.size() - unsaved_before);
  const int written = added - refused;
  const int pending =
      written > 0 ? table_rows - written : table_rows + static_cast<int>(unsaved_before);
  debug_log(std::to_string(pending));
  host_->set_pending_play_index(pending);
}

void c_list_ctrl_ex::request_download(const std::string& music_id) {
  const c_http_client client;
  const std::string uuid = client.http_get_text(user_uuid_address());
  const std::vector<std::string> titles =
      split(client.http_get_text(get_service_url(music_title_entry) + "?v_music_id=" + music_id),
            record_separator);
  const std::string user = host_ ? host_->user_id() : "";
  const std::string address =
      client.http_get_text(get_service_url(download_address_entry) + "?v_music_id=" + music_id +
                           "&v_user_id=" + user + "&v_uuid=" + uuid);
  if (!download_) return;
  download_->prepare_download(address, titles.size() > 1 ? titles[1] : "",
                              titles.empty() ? "" : titles[0], music_id);
}

std::vector<int> c_list_ctrl_ex::selected_rows() const {
  std::vector<int> rows;
  for (const QModelIndex& index : selectionModel()->selectedRows(0)) rows.push_back(index.row());
  std::sort(rows.begin(), rows.end());
  return rows;
}

void c_list_ctrl_ex::select_rows(const std::vector<int>& rows) {
  QItemSelection selection;
  for (int row : rows) selection.select(model_->index(row, 0), model_->index(row, 1));
  selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void c_list_ctrl_ex::delete_selected() {
  const std::vector<int> rows = selected_rows();
  if (rows.empty()) return;
  selectionModel()->clearSelection();
  {
    CDB db;
    db.reopen();
    // One batch: a list cleared by hand is gone whole or not at all.
    db.begin();
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
      const std::string& id = item(*row).id;
      if (!id.empty()) db.execute(play_list_sql::delete_row(list_id_ == 1 ? 1 : 0, id));
      model_->remove(*row);
    }
    db.commit();
  }
  if (std::binary_search(rows.begin(), rows.end(), current_index_)) {
    current_index_ = rows.front();
    play_step(2);
  } else if (current_index_ >= rows.front()) {
    const auto below = std::lower_bound(rows.begin(), rows.end(), current_index_) - rows.begin();
    current_index_ = std::max(0, current_index_ - static_cast<int>(below));
  }
  viewport()->update();
}

void c_list_ctrl_ex::clear_list() {
  QMessageBox question(QMessageBox::Question, QStringLiteral("morvane"),
                       QStringLiteral("确认要清除列表中的全部歌曲吗?"),
                       QMessageBox::Ok | QMessageBox::Cancel, this);
  if (question.exec() != QMessageBox::Ok) return;
  selectAll();
  delete_selected();
}

int c_list_ctrl_ex::move_row(int from, int to) {
  const auto record = model_->at(from);
  model_->insert(to, record);
  const int source = to <= from ? from + 1 : from;
  model_->remove(source);
  const int landed = to <= from ? to : to - 1;
  select_rows({landed});
  return landed;
}

void c_list_ctrl_ex::move_up() {
  const std::vector<int> rows = selected_rows();
  if (rows.empty()) return;
  const int s = rows.front();
  const int target = std::max(0, s - 1);
  const int landed = move_row(s, target);
  // The row that made room moves down one, and the current row with it.
  if (s == current_index_) {
    current_index_ = landed;
  } else if (current_index_ == target && target != s) {
    current_index_ = target + 1;
  }
  viewport()->update();
  end_drag();
}

void c_list_ctrl_ex::move_down() {
  const std::vector<int> rows = selected_rows();
  if (rows.empty()) return;
  const int s = rows.front();
  const int insert_at = std::min(s + 2, count());
  const int landed = move_row(s, insert_at);
  if (s == current_index_) {
    current_index_ = landed;
  } else if (current_index_ == landed && landed != s) {
    current_index_ = s;
  }
  viewport()->update();
  end_drag();
}

void c_list_ctrl_ex::drop_dragged_row(int target) {
  const int s = drag_source_;
  if (target == s || s < 0 || s >= count()) return;
  const int landed = move_row(s, target + 1);
  if (s == current_index_) {
    current_index_ = landed;
  } else if (s > target && target < current_index_ && current_index_ < s) {
    ++current_index_;
  } else if (s < target && s < current_index_ && current_index_ <= target) {
    --current_index_;
  }
  viewport()->update();
}

void c_list_ctrl_ex::end_drag() {
  drag_armed_ = false;
  dragging_ = false;
  drag_source_ = -1;
  drag_target_ = -1;
}

void c_list_ctrl_ex::send_to_list(int target_list) {
  const std::vector<int> rows = selected_rows();
  if (rows.empty()) {
    c_error_box::show("请选中你准备发送的曲目");
    return;
  }
  if (!panel_) return;
  c_list_ctrl_ex& target = panel_->list(target_list);
  const int table = target_list == 1 ? 1 : 0;
  CDB db;
  db.reopen();
  for (int row : rows) {
    auto copy = copy_for_another_list(item(row));
    target.append_rows({copy});
    db.execute(play_list_sql::insert_row(table, copy->title_english, copy->title_chinese,
                                         copy->music_url, copy->album_url));
    copy->id = db.scalar(play_list_sql::select_last_id(table), "id");
  }
}

void c_list_ctrl_ex::save_list() {
  if (list_id_ != 0 && list_id_ != 1) return;
  CDB db;
  if (db.reopen() != 1) return;
  // One batch: a program killed half-way leaves the old list, never an empty one.
  // One prepared insert for every row: parsing a statement per row made a long list slow.
  const auto values_of = [this](std::size_t row, std::vector<std::string_view>& values) {
    const play_item& track = item(static_cast<int>(row));
    values = {track.title_english, track.title_chinese, track.music_url, track.album_url};
  };
  const bool written = db.begin() == 1 && db.execute(play_list_sql::delete_all(list_id_)) == 1 &&
                       db.execute_each(play_list_sql::insert_row_parameters(list_id_),
                                       static_cast<std::size_t>(count()), values_of) == 1;
  if (written) {
    db.commit();
  } else {
    db.rollback();
  }
}

void c_list_ctrl_ex::stop_album_worker() {
  if (panel_) panel_->hide();
  album_worker_.stop();
}

std::unique_ptr<QMenu> c_list_ctrl_ex::build_context_menu() {
  return c_menu_ex::build(menu_table(), removed_menu_positions(list_id_), this);
}

void c_list_ctrl_ex::command(int id) {
  switch (id) {
    case command_play:
      play_selected();
      break;
    case command_delete:
      delete_selected();
      break;
    case command_move_up:
      move_up();
      break;
    case command_move_down:
      move_down();
      break;
    case command_clear:
      clear_list();
      break;
    case command_manage_server_lists:
      if (server_lists_) server_lists_->manage(*this);
      break;
    case command_save_to_server:
      if (server_lists_) server_lists_->save_now(*this);
      break;
    case command_send_to_play_list:
      send_to_list(0);
      break;
    case command_send_to_category_list:
      send_to_list(1);
      break;
    case command_album_details:
      open_album_page(1);
      break;
    case command_album_comments:
      open_album_page(2);
      break;
    case command_download:
      download_first_selected();
      break;
    default:
      break;
  }
}

void c_list_ctrl_ex::open_album_page(int which) {
  if (player_) player_->open_album_page(which, 1);
}

void c_list_ctrl_ex::download_first_selected() {
  const std::vector<int> rows = selected_rows();
  if (rows.empty()) return;
  request_download(item(rows.front()).music_id());
}

void c_list_ctrl_ex::paintEvent(QPaintEvent* event) {
  // Read once per paint, not once per row.
  marker_shown_ = config_entries::read_current_play_list_id() == list_id_;
  QTreeView::paintEvent(event);
}

void c_list_ctrl_ex::mousePressEvent(QMouseEvent* event) {
  QTreeView::mousePressEvent(event);
  if (event->button() == Qt::LeftButton) drag_armed_ = true;
}

void c_list_ctrl_ex::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton) || !drag_armed_) {
    QTreeView::mouseMoveEvent(event);
    return;
  }
  if (!dragging_) {
    const std::vector<int> rows = selected_rows();
    if (rows.empty()) return;
    dragging_ = true;
    drag_source_ = rows.front();
  }
  const int under = indexAt(event->position().toPoint()).row();
  if (under != drag_target_) {
    drag_target_ = under;
    viewport()->update();
  }
}

void c_list_ctrl_ex::mouseReleaseEvent(QMouseEvent* event) {
  if (dragging_ && event->button() == Qt::LeftButton) {
    drop_dragged_row(indexAt(event->position().toPoint()).row());
    end_drag();
    // The view's own press handling is left behind: the drop chose the selection.
    setState(QAbstractItemView::NoState);
    viewport()->update();
    return;
  }
  end_drag();
  QTreeView::mouseReleaseEvent(event);
}

void c_list_ctrl_ex::mouseDoubleClickEvent(QMouseEvent* event) {
  QTreeView::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton) play_selected();
}

void c_list_ctrl_ex::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Delete) {
    if (count() > 0) delete_selected();
    return;
  }
  QTreeView::keyPressEvent(event);
}

void c_list_ctrl_ex::contextMenuEvent(QContextMenuEvent* event) {
  event->accept();
  const int chosen = c_menu_ex::track(menu_table(), removed_menu_positions(list_id_), this);
  if (chosen != 0) command(chosen);
}
