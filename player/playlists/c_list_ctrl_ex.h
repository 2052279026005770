#pragma once

#include <QTreeView>
#include <memory>
#include <string>
#include <vector>

#include "playlists/c_album_name_worker.h"
#include "playlists/c_play_list_model.h"
#include "playlists/track_payload.h"

class c_media_player_play_list;
class c_list_loader;
class c_play_list_delegate;
class i_music_download;
class i_play_list_host;
class i_server_list_dialogs;
class i_track_player;

// One local play list as the user sees and plays it: it mirrors its table (loaded at
// login, single inserts and deletes written through at once, the whole table rewritten
// in display order when it goes), knows its current row, steps through the list with
// wrap-around, takes tracks handed over by web pages and fills in album names from the
// service in the background.
//
// Threads: everything here runs on the interface thread. The loader (c_list_loader) and
// the album name worker (c_album_name_worker) run on threads of their own and reach the
// list only through calls posted to the interface thread (take_loaded_rows,
// take_album_name).
class c_list_ctrl_ex : public QTreeView {
  Q_OBJECT

 public:
  static constexpr int control_id = 1920;
  // Menu 153.
  enum command_id {
    command_play = 32795,
    command_delete = 32801,
    command_move_up = 32796,
    command_move_down = 32802,
    command_clear = 32804,
    command_manage_server_lists = 32814,
    command_save_to_server = 32815,
    command_send_to_play_list = 32836,
    command_send_to_category_list = 32813,
    command_album_details = 32799,
    command_album_comments = 32798,
    command_download = 32800,
  };

  explicit c_list_ctrl_ex(QWidget* parent = nullptr);
  // Rewrites the table from the rows (save_list) and stores the current row.
  ~c_list_ctrl_ex() override;

  // Remembers the panel and starts the album name worker.
  void create(c_media_player_play_list* panel);
  void set_host(i_play_list_host* host) { host_ = host; }
  void set_player(i_track_player* player) { player_ = player; }
  void set_music_download(i_music_download* download) { download_ = download; }
  void set_server_list_dialogs(i_server_list_dialogs* dialogs) { server_lists_ = dialogs; }

  // Empties the list and reads table list_id (0 play_list, 1 play_list_my) in the
  // background; when the last row is in, a list that was playing resumes.
  void load(int list_id);
  bool loading() const { return loader_ != nullptr; }

  // 0 previous, 1 next (both wrap round), 2 the current row.
  void play_step(int mode);
  void restore_and_play();
  void play_selected();
  // Payloads of web pages: records separated by "``````", fields by "||||||".
  void add_one(const std::string& text);
  void add_all(const std::string& text);
  void request_download(const std::string& music_id);
  void delete_selected();
  void clear_list();
  void move_up();
  void move_down();
  // Copies the selected rows to the end of list target_list.
  void send_to_list(int target_list);
  void save_list();
  // Hides the panel and ends the album name worker at once.
  void stop_album_worker();
  // A command of menu 153.
  void command(int id);

  int list_id() const { return list_id_; }
  int current_index() const { return current_index_; }
  int count() const { return model_->count(); }
  const play_item& item(int row) const { return *model_->at(row); }
  std::vector<int> selected_rows() const;
  void select_rows(const std::vector<int>& rows);
  // The popup menu for this list (the entry that sends to this very list left out).
  std::unique_ptr<QMenu> build_context_menu();

  // Drag state, for the row drawing.
  bool dragging() const { return dragging_; }
  int drag_target_row() const { return drag_target_; }
  // Whether this list is the one the playing position belongs to.
  bool shows_playing_marker() const { return marker_shown_; }

  // Posted to the interface thread by the loader and the album name worker.
  void take_loaded_rows(int generation, const std::vector<std::shared_ptr<play_item>>& rows,
                        bool last);
  void take_album_name(const std::shared_ptr<play_item>& item, const std::string& name);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void list_loaded();
  void play_current();
  void append_rows(const std::vector<std::shared_ptr<play_item>>& rows);
  // Adds the row to the table, and to the database when write is true; whether it was
  // written there.
  bool append_track(const track_payload::track_record& record, bool write = true);
  void keep_refused_row(const track_payload::track_record& record,
                        const std::shared_ptr<play_item>& row, int generation);
  // unsaved_before: how many refused rows waited for the load before these were added.
  void start_pending_or_playing(int first_added, int added, bool autoplay,
                                std::size_t unsaved_before);
  void become_playing_list();
  // Puts the row at from at to (an index counted before from is removed), selects it
  // and gives it back its place as current row where it was current.
  int move_row(int from, int to);
  void drop_dragged_row(int target);
  void end_drag();
  void download_first_selected();
  void open_album_page(int which);

  // Children of the view, so they outlive the view's own clean-up.
  c_play_list_model* model_;
  c_play_list_delegate* delegate_;
  c_album_name_worker album_worker_;
  std::unique_ptr<c_list_loader> loader_;
  int load_generation_ = 0;
  // Rows handed over before the login that the database refused: the load at login
  // fills the table from the database alone, so they are added again after it.
  std::vector<track_payload::track_record> unsaved_before_login_;

  int list_id_ = -1;
  int current_index_ = -1;
  c_media_player_play_list* panel_ = nullptr;
  i_play_list_host* host_ = nullptr;
  i_track_player* player_ = nullptr;
  i_music_download* download_ = nullptr;
  i_server_list_dialogs* server_lists_ = nullptr;

  bool drag_armed_ = false;
  bool dragging_ = false;
  int drag_source_ = -1;
  int drag_target_ = -1;
  bool marker_shown_ = false;
};
