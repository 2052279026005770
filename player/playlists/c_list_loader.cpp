#include "playlists/c_list_loader.h"

#include "common/interface_thread_call.h"
#include "playlists/CDB.h"
#include "playlists/c_list_ctrl_ex.h"
#include "playlists/play_list_sql.h"

namespace {

using records = std::vector<std::shared_ptr<play_item>>;

void post_slice(const QPointer<QObject>& list, int generation, records slice, bool last) {
  post_to_window<c_list_ctrl_ex>(
      list, [generation, slice = std::move(slice), last](c_list_ctrl_ex& target) {
        target.take_loaded_rows(generation, slice, last);
      });
}

std::shared_ptr<play_item> current_row(const CDB& db) {
  auto item = std::make_shared<play_item>();
  item->title_english = db.field("music_title_english");
  item->title_chinese = db.field("music_title_chinese");
  item->music_url = db.field("music_url");
  item->album_url = db.field("album_url");
  item->id = db.field("id");
  return item;
}

}  // namespace

c_list_loader::c_list_loader(c_list_ctrl_ex& list, int list_id, int generation) {
  QPointer<QObject> target(&list);
  thread_ = std::thread([this, target, list_id, generation] { run(target, list_id, generation); });
}

c_list_loader::~c_list_loader() {
  cancelled_ = true;
  thread_.join();
}

void c_list_loader::run(QPointer<QObject> list, int list_id, int generation) {
  CDB db;
  records slice;
  if (db.reopen() == 1) {
    db.query(play_list_sql::select_all(list_id, false));
    for (; !db.at_end() && !cancelled_; db.move_next()) {
      slice.push_back(current_row(db));
      if (slice.size() == slice_rows) post_slice(list, generation, std::exchange(slice, {}), false);
    }
    db.close_query();
  }
  if (!cancelled_) post_slice(list, generation, std::move(slice), true);
}
