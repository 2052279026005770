#include "service_lists/c_down_music.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

#include "common/c_error_box.h"
#include "service/c_http_client.h"
#include "service/download_job.h"
#include "service/service_endpoints.h"
#include "service_lists/c_download_watch.h"
#include "service_lists/i_service_session.h"
#include "service_lists/message_boxes.h"
#include "skin/skin_drawing.h"

namespace {

constexpr int counted_entry = 5;
constexpr int tool_root_entry = 4;
constexpr int allowance_entry = 14;
constexpr int status_entry = 15;
constexpr int consume_entry = 17;
constexpr int free_track_entry = 20;
constexpr int price_entry = 21;
constexpr int advert_entry = 22;
constexpr int open_service_entry = 24;
constexpr int album_open_entry = 28;

constexpr const char* allowance_exhausted =
    "失败0失败1失败2失败3失败4失败5失败6失败7失败8失败9失败10失败11失败12失败13失败14失败15失败16"
    "失败17失败18失败19失败20失败21";

// The dialog's template is measured in dialog units of its 9-point font.
QRect dialog_units(int x, int y, int width, int height) {
  return QRect(x * 3 / 2, y * 13 / 8, width * 3 / 2, height * 13 / 8);
}

struct label_place {
  int id;
  const char* text;
  QRect rect;
  QColor colour;
};

const QColor name_colour(118, 149, 81);
const QColor caption_colour(117, 117, 115);
const QColor text_colour(116, 116, 116);

std::string choose_with_file_dialog(QWidget* owner, const std::string& name) {
  QFileDialog dialog(owner);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(QStringLiteral("mp3"));
  dialog.setNameFilter(QStringLiteral("Mp3 Files (*.mp3)"));
  dialog.selectFile(QString::fromStdString(name));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front().toStdString();
}

}  // namespace

c_down_music::c_down_music(const i_service_session& session, QWidget* parent)
    : c_dialog_base(parent),
      session_(session),
      choose_file_(choose_with_file_dialog),
      progress_(new c_progress_bar(this)) {
  setWindowFlags(windowFlags() | Qt::Window | Qt::WindowStaysOnTopHint);
  setModal(false);
  setFixedSize(451, 214);
  progress_->setGeometry(43, 171, 360, 11);
  add_labels();
  add_buttons();
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
  hide();
}

c_down_music::~c_down_music() {
  // A download still running when the program ends stops and leaves no file behind.
  if (running_) running_->store(0);
  if (download_) download_->cancel();
}

void c_down_music::add_labels() {
  // The template's places in dialog units, widened where the texts in this font need
  // more room than the template gave them (captions, sizes, the path).
  const label_place places[] = {
      {id_track_caption, "下载曲目:", dialog_units(7, 5, 36, 8), caption_colour},
      {id_track_name, "", dialog_units(50, 5, 213, 8), name_colour},
      {id_done_caption, "已经下载:", QRect(10, 137, 62, 16), text_colour},
      {id_done_size, "", QRect(74, 137, 64, 16), text_colour},
      {id_total_size, "", QRect(140, 137, 160, 16), text_colour},
      {id_path_caption, "保存到:", QRect(10, 154, 62, 16), text_colour},
      {id_offer, "", QRect(74, 154, 370, 16), text_colour},
  };
  for (const auto& place : places) {
    auto* label = new c_static_ex(QString::fromUtf8(place.text), this);
    label->setGeometry(place.rect);
    label->set_text_colour(place.colour);
    labels_[place.id] = label;
  }
  labels_[id_done_size]->set_font(create_font(QStringLiteral("Tahoma"), 13, false));
  labels_[id_track_caption]->hide();
  labels_[id_track_name]->hide();
}

void c_down_music::add_buttons() {
  const struct {
    int id;
    const char* caption;
    QRect rect;
  } places[] = {
      {id_save, "保存", dialog_units(180, 113, 45, 14)},
      {id_cancel, "取消", dialog_units(229, 113, 45, 14)},
      {id_done, "确定", dialog_units(230, 113, 45, 14)},
  };
  for (const auto& place : places) {
    const int kind = place.id == id_save ? c_button_ex::default_push : c_button_ex::second_push;
    auto* made =
        new c_button_ex(kind, QString::fromUtf8(place.caption), place.rect, place.id, this);
    connect(made, &QAbstractButton::clicked, this, [this, id = place.id] { command(id); });
    buttons_[place.id] = made;
  }
  buttons_[id_done]->hide();
}

void c_down_music::create_advert_view(const advert_factory& make_view) {
  if (advert_ || !make_view) return;
  advert_ = make_view(this, get_service_url(advert_entry));
  if (!advert_) return;
  advert_->setGeometry(5, 33, 440, 100);
  advert_->show();
}

QString c_down_music::label_text(int control_id) const {
  const auto found = labels_.find(control_id);
  return found == labels_.end() ? QString() : found->second->text();
}

c_button_ex* c_down_music::button(int id) const {
  const auto found = buttons_.find(id);
  return found == buttons_.end() ? nullptr : found->second;
}

void c_down_music::set_label_text(int control_id, const std::string& text) {
  const auto found = labels_.find(control_id);
  if (found != labels_.end()) found->second->set_text(QString::fromStdString(text));
}

std::string c_down_music::ask(int entry, const std::string& appended) const {
  return c_http_client().http_get_text(get_service_url(entry) + appended);
}

std::string c_down_music::track_name(const std::string& title_text_1,
                                     const std::string& title_text_2) {
  std::string name = title_text_1 + " " + title_text_2;
  for (const char removed : {'\\', '/', ':', '*', '?', '"', '<', '>', '|'}) {
    std::erase(name, removed);
  }
  return name;
}

std::string c_down_music::relative_address(const std::string& download_address) {
  const std::string root = get_service_url(tool_root_entry);
  std::string relative = download_address;
  for (auto at = relative.find(root); !root.empty() && at != std::string::npos;
       at = relative.find(root, at)) {
    relative.erase(at, root.size());
  }
  return relative;
}

void c_down_music::prepare_download(const std::string& download_address,
                                    const std::string& title_text_1,
                                    const std::string& title_text_2, const std::string& music_id) {
  if (download_running() == 1) {
    c_error_box::show("后台下载线程还没有结束，请稍候...");
    return;
  }
  download_address_ = download_address;
  title_text_1_ = title_text_1;
  title_text_2_ = title_text_2;
  music_id_ = music_id;
  file_id_ = music_id;
  points_free_ = 0;
  if (!decide_offer()) return;
  show_offer();
}

bool c_down_music::decide_offer() {
  const std::string left =
      ask(allowance_entry,
          "?vid=" + session_.user_id() + "&vpath=" + relative_address(download_address_));
  if (left != allowance_exhausted) {
    set_label_text(id_offer, "您今天还可以下载 " + left + " 首音乐,点击保存后开始下载");
    allowance_mode_ = 1;
    points_mode_ = 0;
    return true;
  }
  if (ask(status_entry, "0") == "0") {
    c_error_box::show("您今天的下载量已经使用完毕,请您明天再尝试下载");
    return false;
  }
  if (ask(status_entry, "1") == "0") {
    offer_points();
    return false;
  }
  if (ask(free_track_entry, file_id_) == "1") {
    points_free_ = 1;
    set_label_text(id_offer, "            您当前下载的是免点数曲目,请点保存开始下载");
  } else {
    if (ask(album_open_entry, "?v_m_id=" + music_id_) == "no") {
      message_boxes::warn(this, "本专辑暂不开放下载,请稍候再试... ");
      return false;
    }
    set_label_text(id_offer,
                   "下载当前曲目将要花费您:" + ask(price_entry, "") + " 个点数,请点保存开始下载");
  }
  allowance_mode_ = 0;
  points_mode_ = 1;
  return true;
}

// The points service is off: offer to switch it on; the user starts the download again.
void c_down_music::offer_points() {
  if (!message_boxes::ask_ok_cancel(this,
                                    "您今天还可以下载 0 首音乐,如果您想尝试用\"点数换下载\","
                                    "请点确定按钮开通该服务")) {
    return;
  }
  if (ask(open_service_entry, "0") == "1") {
    message_boxes::inform(this, "您的\"点数换下载\"服务已经成功开通,请下载您要的曲目");
  } else {
    c_error_box::show("您的\"点数换下载\"服务开通失败,请您重新尝试开通");
  }
}

void c_down_music::show_offer() {
  show();
  const std::string name = track_name(title_text_1_, title_text_2_);
  set_label_text(id_track_name, name);
  for (int id : {id_total_size, id_done_size, id_done_caption, id_path_caption}) {
    set_label_text(id, "");
  }
  set_percent_done(0);
  setWindowTitle(QString::fromStdString("下载曲目: " + name));
  update();
  buttons_[id_done]->hide();
  buttons_[id_cancel]->show();
  buttons_[id_save]->show();
}

bool c_down_music::points_cover_download() {
  if (allowance_mode_ == 1) return true;
  if (points_mode_ == 0) {
    c_error_box::show("您的\"点数换下载\"服务没有开通");
    return false;
  }
  if (points_free_ == 0 && ask(status_entry, "2") != "1") {
    c_error_box::show("点数太少,下载失败");
    return false;
  }
  return true;
}

void c_down_music::start_download_to_file() {
  if (!points_cover_download()) return;
  const std::string path = choose_file_(this, label_text(id_track_name).toStdString());
  if (path.empty()) return;
  show_again();
  running_ = std::make_shared<std::atomic<int>>(1);
  buttons_[id_save]->hide();
  set_label_text(id_done_caption, "已经下载:");
  set_label_text(id_path_caption, "保存路径:");
  set_label_text(id_offer, path);
  update();
  auto* watch = new c_download_watch(*this, path);
  download_ = watch;
  download_job job;
  job.url = download_address_;
  job.path = watch->temporary_path();
  job.progress_window = watch;
  job.show_progress = 1;
  job.download_running = running_;
  c_http_client().download_to_file(std::move(job));
}

void c_down_music::cancel_download() {
  if (running_) running_->store(0);
  if (download_) download_->cancel();
  download_ = nullptr;
  hide();
}

void c_down_music::command(int id) {
  switch (id) {
    case id_save:
      start_download_to_file();
      break;
    case id_cancel:
      cancel_download();
      break;
    case id_done:
      hide();
      break;
    default:
      break;
  }
}

void c_down_music::set_percent_done(int percent) {
  percent_done_ = percent;
  progress_->set_percentage(percent);
}

void c_down_music::show_done_button() {
  buttons_[id_cancel]->hide();
  buttons_[id_done]->show();
}

void c_down_music::finish_download() {
  if (running_) running_->store(0);
  if (allowance_mode_ == 0 && points_mode_ == 1 && points_free_ == 0) {
    ask(consume_entry, file_id_);
  }
  ask(counted_entry,
      "?vcmd=0&vid=" + session_.user_id() + "&vpath=" + relative_address(download_address_));
  show_again();
}

void c_down_music::download_ended() {
  if (running_) running_->store(0);
}

void c_down_music::show_again() {
  hide();
  show();
}

void c_down_music::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  c_dialog_base::keyPressEvent(event);
}

void c_down_music::closeEvent(QCloseEvent* event) {
  event->ignore();
  hide();
}
