#include "shell/c_media_player.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QStandardPaths>
#include <algorithm>
#include <vector>

#include "common/address_text.h"
#include "common/c_config_store.h"
#include "common/c_error_box.h"
#include "common/config_entries.h"
#include "common/program_folder.h"
#include "playlists/c_list_ctrl_ex.h"
#include "playlists/c_media_player_play_list.h"
#include "service/c_http_client.h"
#include "service/http_messages.h"
#include "service/service_endpoints.h"
#include "shell/c_auto_update_tip.h"
#include "shell/c_browser_library.h"
#include "shell/i_player_panel_host.h"
#include "skin/c_button_ex.h"
#include "skin/c_mem_dc.h"
#include "skin/skin_drawing.h"
#include "skin/skin_geometry.h"

namespace {

constexpr int signed_in = 101;
constexpr int service_root_endpoint = 4;
constexpr int advert_endpoint = 36;
constexpr int advert_view_id = 768;
constexpr const char* pixel_font_file = "brenick.ttf";

struct button_spec {
  int id;
  const char* normal;
  const char* hover;
  const char* pressed;
  QRect rect;
  bool visible;
  const char* tooltip;
};

// In the order the buttons are created; the album picture's images come per track.
const button_spec button_specs[] = {
    {c_media_player::album_picture, "", "", "", ltrb(6, 15, 54, 63), true, "查看专辑详细信息"},
    {c_media_player::album_details, "playimg\\key.bmp", "playimg\\key.bmp", "",
     ltrb(60, 15, 75, 30), true, "查看专辑详细信息"},
    {c_media_player::album_comments, "playimg\\INFO.bmp", "playimg\\INFO.bmp", "",
     ltrb(60, 31, 75, 47), true, "我要评论"},
    {c_media_player::album_rating, "playimg\\FAV.bmp", "playimg\\FAV.bmp", "", ltrb(60, 48, 75, 63),
     true, "给专辑打分"},
    {c_media_player::open_play_list, "playimg\\play.list.up.bmp", "playimg\\play.list.up.bmp", "",
     ltrb(88, 0, 473, 11), true, "点这里打开播放列表"},
    {c_media_player::close_play_list, "playimg\\play.list.down.bmp", "playimg\\play.list.down.bmp",
     "", ltrb(88, 0, 473, 11), false, "点这里关闭播放列表"},
    {c_media_player::previous, "playimg\\pre.bmp", "playimg\\pre.over.bmp", "playimg\\PREPUSH.bmp",
     ltrb(288, 30, 306, 49), true, ""},
    {c_media_player::next, "playimg\\NEXT.bmp", "playimg\\NEXT.over.bmp", "playimg\\NEXTPUSH.bmp",
     ltrb(346, 30, 364, 49), true, ""},
    {c_media_player::pause, "playimg\\pause.bmp", "playimg\\pause.over.bmp",
     "playimg\\pausePUSH.bmp", ltrb(310, 23, 342, 56), false, ""},
    {c_media_player::play, "playimg\\play.bmp", "playimg\\play.over.bmp", "playimg\\play_PUSH.bmp",
     ltrb(310, 23, 342, 56), true, ""},
    {c_media_player::volume_sign, "playimg\\value.bmp", "playimg\\value.bmp", "",
     ltrb(370, 34, 376, 45), true, ""},
};

// The length of the filled part of a line `length` long at `percent`.
int filled(int percent, int length) {
  return percent * length / 100;
}

std::string album_picture_path() {
  return program_folder() + "/config/album.jpg";
}

std::string replace_all(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

}  // namespace

c_media_player::c_media_player(i_player_panel_host& host, i_shell_host& shell,
                               i_playback_host& playback, QWidget* main_window)
    : QWidget(main_window),
      host_(host),
      engine_(playback),
      update_tip_(new c_auto_update_tip(shell, this)),
      volume_percent_(config_entries::read_volume_percent()) {
  setObjectName(QStringLiteral("player_panel"));
  setProperty("control_id", control_id);
  install_pixel_font(pixel_font_file);
  status_font_ = create_font(QStringLiteral("brenick 05_55"), 10, false);
  text_font_ = create_font(QStringLiteral("Tahoma"), 13, false);
  setMouseTracking(true);
  hide();
}

c_media_player::~c_media_player() {
  save_resume_point();
  engine_.stop();
}

// Without a host its page cannot reach the program.
void c_media_player::create_advert_strip() {
  advert_view_ = c_browser_library::create_view(this);
  if (!advert_view_) return;
  advert_view_->widget()->setProperty("control_id", advert_view_id);
  advert_view_->widget()->setGeometry(480, 14, 320, 52);
  advert_view_->navigate(get_service_url(advert_endpoint));
}

void c_media_player::create() {
  create_buttons();
  create_advert_strip();
  update_tip_->setGeometry(341, 50, 320, 16);
  update_tip_->set_notice_colour(QColor(255, 0, 0));
  update_tip_->show();
  connect(&button_timer_, &QTimer::timeout, this, &c_media_player::follow_playing);
  connect(&repaint_timer_, &QTimer::timeout, this, [this] {
    if (playing_) repaint_status();
  });
  connect(&track_end_timer_, &QTimer::timeout, this, &c_media_player::advance_at_track_end);
  repaint_timer_.start(1000);
  // The buttons follow a change within 100 ms, as a look every 100 ms would have it,
  // without waking the program ten times a second while nothing changes.
  button_timer_.setSingleShot(true);
  button_timer_.setInterval(100);
  track_end_timer_.start(1000);
  connect(&resume_timer_, &QTimer::timeout, this, &c_media_player::save_resume_point);
  resume_timer_.start(resume_save_interval_ms);
  engine_.init(this);
}

void c_media_player::create_buttons() {
  for (std::size_t i = 0; i < std::size(button_specs); ++i) {
    const button_spec& spec = button_specs[i];
    auto* made = new c_button_ex(0, {}, spec.rect, spec.id, this);
    made->set_images(spec.normal, spec.hover, spec.pressed);
    made->setToolTip(QString::fromUtf8(spec.tooltip));
    made->setVisible(spec.visible);
    connect(made, &c_button_ex::clicked, this, [this, id = spec.id] { command(id); });
    buttons_[i] = made;
  }
}

c_button_ex* c_media_player::button(int id) {
  for (c_button_ex* candidate : buttons_) {
    if (candidate && candidate->control_id() == id) return candidate;
  }
  return nullptr;
}

std::string c_media_player::title_line_of(const std::string& first_title,
                                          const std::string& second_title) {
  // A first title of an odd number of bytes gets a second blank.
  return first_title + (first_title.size() % 2 != 0 ? "  " : " ") + second_title;
}

void c_media_player::play_track(const std::string& stream_url, const std::string& first_title,
                                const std::string& second_title, const std::string& album_text) {
  title_line_ = title_line_of(first_title, second_title);
  first_title_ = first_title;
  second_title_ = second_title;
  ++track_number_;
  start_at_ = take_resume_point(stream_url);
  stream_url_ = stream_url;
  album_text_ = album_text;
  restart_playback();
}

void c_media_player::restart_playback() {
  engine_.stop();
  position_ = 0;
  duration_ = 0;
  start_playback();
}

void c_media_player::start_playback() {
  set_playing(true);
  loading_ = 1;
  engine_.play_from(stream_url_, start_at_);
  start_at_ = 0;
  update(title_rect);
  repaint_status();
  if (album_text_ != shown_album_text_) show_album(album_text_);
}

// A new album: its picture is fetched into the program folder and shown by button 368
// at its next paint, and the service hears which album is playing.
void c_media_player::show_album(const std::string& album_text) {
  download_job job;
  job.url =
      get_service_url(service_root_endpoint) + replace_all(album_text, "&vsize=40", "&vsize=48");
  job.path = album_picture_path();
  shown_album_text_ = album_text;
  button(album_picture)->set_images(album_picture_path(), album_picture_path(), "");
  c_http_client().download_to_file(std::move(job));
  report_playing_album(album_text);
}

void c_media_player::report_playing_album(const std::string& album_text) {
  std::vector<std::string> pieces;
  split_text(album_text, "&", pieces);
  if (pieces.size() != 4) return;
  const std::string param = replace_all(pieces[1], "vid=", "v_album_id=");
  c_http_client().post_http_request(get_service_url(service_root_endpoint) +
                                        "/web_software/user_current_playing_album.aspx?" + param,
                                    nullptr, http_request_kind::album_notice);
  host_.set_current_album_param(param);
}

std::string c_media_player::album_page_address(const std::string& album_text, int which) {
  std::vector<std::string> pieces;
  split_text(album_text, "&", pieces);
  if (pieces.size() < 2) return {};
  std::string key = pieces[1];
  key.erase(std::remove(key.begin(), key.end(), 'v'), key.end());
  static const char* const commands[] = {"&vcmd=3", "&vcmd=0", "&vcmd=1", "&vcmd=2"};
  return "/web_client/content/album_detail.aspx?" + key + commands[std::clamp(which, 0, 3)];
}

void c_media_player::open_album_page(int which, int use_selection) {
  c_media_player_play_list* lists = host_.play_list_panel();
  c_list_ctrl_ex* list = lists ? lists->playing_list() : nullptr;
  if (!list || list->count() == 0) return;
  int row = list->current_index();
  if (use_selection) {
    const std::vector<int> selected = list->selected_rows();
    row = selected.empty() ? -1 : selected.front();
  }
  if (row < 0 || row >= list->count()) return;
  const std::string address = album_page_address(list->item(row).album_url, which);
  if (!address.empty()) host_.open_relative_page(address);
}

void c_media_player::command(int id) {
  switch (id) {
    case play:
      return on_play();
    case pause:
      return on_pause();
    case previous:
      return step(0);
    case next:
      return step(1);
    case open_play_list:
      return toggle_play_list(true);
    case close_play_list:
      return toggle_play_list(false);
    case album_picture:
      return open_album_page(0, 0);
    case album_details:
      return open_album_page(1, 0);
    case album_comments:
      return open_album_page(2, 0);
    case album_rating:
      return open_album_page(3, 0);
    default:
      return;
  }
}

void c_media_player::on_play() {
  set_playing(true);
  c_media_player_play_list* lists = host_.play_list_panel();
  if (lists && lists->list(0).current_index() == -1) {
    lists->list(0).restore_and_play();
  } else {
    engine_.resume();
  }
  repaint_status();
}

void c_media_player::on_pause() {
  set_playing(false);
  repaint_status();
  engine_.pause();
}

void c_media_player::step(int mode) {
  c_media_player_play_list* lists = host_.play_list_panel();
  if (lists && lists->playing_list()) lists->playing_list()->play_step(mode);
}

void c_media_player::toggle_play_list(bool open) {
  if (c_media_player_play_list* lists = host_.play_list_panel()) lists->toggle_visible();
  button(open_play_list)->setVisible(!open);
  button(close_play_list)->setVisible(open);
}

void c_media_player::set_playing(bool playing) {
  playing_ = playing;
  if (!button_timer_.isActive()) button_timer_.start();
  emit now_playing_changed();
}

// The play and pause buttons share a place; the one shown follows what the user wants.
void c_media_player::follow_playing() {
  button(pause)->setVisible(playing_);
  button(play)->setVisible(!playing_);
}

void c_media_player::repaint_status() {
  update(status_area.united(progress_bar));
}

void c_media_player::advance_at_track_end() {
  if (host_.login_state() == signed_in && engine_.ended_text() == "1") command(next);
}

void c_media_player::show_error_box(const std::string& text) {
  c_error_box::show(text);
}

void c_media_player::install_pixel_font(const std::string& file_name) {
  const QString source = QString::fromStdString(program_folder() + "/font/" + file_name);
  const QString fonts =
      QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/fonts";
  const QString target = fonts + "/" + QString::fromStdString(file_name);
  QDir().mkpath(fonts);
  QFile::remove(target);
  const bool copied = QFile::copy(source, target);
  if (!copied) {
    QMessageBox failed(QMessageBox::NoIcon, QStringLiteral("morvane"),
                       QStringLiteral("Create  Key  Failed!"), QMessageBox::Ok);
    failed.exec();
  }
  // The program draws with the font whether or not the user's folder took it.
  QFontDatabase::addApplicationFont(copied ? target : source);
}

void c_media_player::paintEvent(QPaintEvent*) {
  QPainter target(this);
  c_mem_dc surface(this, target, rect(), false);
  QPainter& painter = surface.painter();
  draw_image(painter, "playimg\\main.bmp", QPoint(0, 0));
  draw_image(painter, "playimg\\pcbg.bmp", QPoint(6, 15));
  draw_image(painter, "playimg\\textbg.bmp", QPoint(89, 43));
  paint_volume(painter);
  paint_progress(painter);
  paint_status(painter);
  painter.setFont(text_font_);
  painter.setPen(title_colour);
  painter.drawText(title_rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   QString::fromStdString(title_line_));
}

void c_media_player::paint_volume(QPainter& painter) const {
  painter.setFont(text_font_);
  painter.setPen(dark_grey);
  const int ascent = painter.fontMetrics().ascent();
  painter.drawText(QPoint(380, 32 + ascent), QStringLiteral("-"));
  painter.drawText(QPoint(469, 32 + ascent), QStringLiteral("+"));
  const int left = volume_track.left();
  const int length = volume_track.width();
  const int g = filled(volume_percent_, length);
  painter.fillRect(left, 39, length, 1, grey);
  painter.fillRect(left, 39, g, 1, orange);
  // The thumb: a small triangle with its tip at the filled end.
  for (int i = 0; i < 4; ++i) painter.fillRect(left + g - i, 40 + i, 2 * i + 1, 1, orange);
}

int c_media_player::progress_width(std::uint64_t position, std::uint64_t duration) {
  if (duration == 0) return 0;
  const std::uint64_t percent = position * 100 / duration;
  return percent > 100 ? 0 : filled(static_cast<int>(percent), progress_bar.width());
}

QString c_media_player::status_word(bool playing, bool loading) {
  const char* word = !playing ? "pause" : loading ? "loading , please wait ..." : "playing ...";
  return QString::fromLatin1(word).toUpper();
}

void c_media_player::paint_progress(QPainter& painter) const {
  painter.fillRect(progress_bar, grey);
  painter.fillRect(progress_bar.left(), progress_bar.top(), progress_width(position_, duration_),
                   progress_bar.height(), orange);
}

void c_media_player::paint_status(QPainter& painter) {
  painter.setFont(status_font_);
  const int ascent = painter.fontMetrics().ascent();
  painter.setPen(grey);
  painter.drawText(QPoint(90, 15 + ascent), status_word(playing_, loading_ != 0));
  std::string time_text;
  engine_.get_time_info(time_text, position_, duration_);
  std::vector<std::string> parts;
  split_text(QString::fromStdString(time_text).trimmed().toStdString(), "/", parts);
  if (parts.size() != 2) return;
  painter.drawText(QPoint(219, 15 + ascent), QString::fromStdString(parts[0]));
  painter.setPen(dark_grey);
  painter.drawText(QPoint(244, 15 + ascent), QStringLiteral("/"));
  painter.drawText(QPoint(247, 15 + ascent), QString::fromStdString(parts[1]));
}

// The cursor over the thumb (as placed at the last press) takes hold of it.
void c_media_player::notice_thumb(QPoint at) {
  if (volume_thumb_rect_.contains(at)) volume_grabbed_ = true;
}

void c_media_player::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  notice_thumb(event->position().toPoint());
  volume_pressed_ = true;
  const int tip = volume_track.left() + filled(volume_percent_, volume_track.width());
  volume_thumb_rect_ = ltrb(tip - 7, 37, tip + 7, 48);
}

void c_media_player::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  notice_thumb(at);
  if (volume_grabbed_ && volume_pressed_) set_volume_from(at);
}

void c_media_player::mouseReleaseEvent(QMouseEvent* event) {
  volume_pressed_ = false;
  volume_grabbed_ = false;
  QWidget::mouseReleaseEvent(event);
}

// Along the track, whatever the height of the cursor.
void c_media_player::set_volume_from(QPoint at) {
  const int left = volume_track.left();
  const int right = left + volume_track.width();
  if (at.x() < left || at.x() > right) return;
  set_volume_percent((at.x() - left) * 100 / (right - left));
}

// Written only when it moved: a paused player does not rewrite the settings file.
void c_media_player::save_resume_point() {
  if (stream_url_.empty()) return;
  const int position_ms = static_cast<int>(track_position() / 10000);
  if (stream_url_ == saved_resume_track_ && position_ms == saved_resume_ms_) return;
  c_config_store::write_string(config_entries::resume_track, stream_url_);
  c_config_store::write_int(config_entries::resume_position_ms, position_ms);
  saved_resume_track_ = stream_url_;
  saved_resume_ms_ = position_ms;
}

std::uint64_t c_media_player::take_resume_point(const std::string& stream_url) {
  if (resume_point_taken_) return 0;
  resume_point_taken_ = true;
  if (c_config_store::read_string(config_entries::resume_track, {}) != stream_url) return 0;
  const int position_ms = c_config_store::read_int(config_entries::resume_position_ms, 0);
  return position_ms > 0 ? static_cast<std::uint64_t>(position_ms) * 10000 : 0;
}

std::uint64_t c_media_player::track_position() {
  std::string text;
  engine_.get_time_info(text, position_, duration_);
  return position_;
}

std::uint64_t c_media_player::track_duration() {
  track_position();
  return duration_;
}

void c_media_player::set_volume_percent(int percent) {
  volume_percent_ = std::clamp(percent, 0, 100);
  c_config_store::write_int(config_entries::volume_percent, volume_percent_);
  engine_.set_volume(volume_percent_);
  update(volume_track.adjusted(-10, -5, 10, 5));
  emit now_playing_changed();
}
