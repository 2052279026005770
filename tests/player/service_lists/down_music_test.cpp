// The music download dialog against the bundled service: what the service's allowance
// and points allow, the messages, a real download of a long track with its progress,
// cancel, broken downloads and what is reported back to the service.
#include <sys/resource.h>

#include <QFileDialog>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <filesystem>
#include <fstream>

#include "common/program_folder.h"
#include "server_list_fixture.h"
#include "service_lists/c_down_music.h"
#include "service_lists/c_download_watch.h"

namespace {

namespace fs = std::filesystem;

const std::string pages = "/web_software/";
const std::string counted_page = pages + "down_music_number_new.aspx";
const std::string consume_page = pages + "down_music_number_consume_JF.aspx";

std::uintmax_t track_size(const std::string& path) {
  return fs::file_size(std::string(MORVANE_SERVICE_DATA_DIR) + "/media.lib/" + path);
}

class down_music_test : public server_list_fixture {
 protected:
  void SetUp() override {
    server_list_fixture::SetUp();
    ASSERT_TRUE(folder_.isValid());
    dialog_ = std::make_unique<c_down_music>(session_);
    dialog_->set_file_chooser([this](QWidget*, const std::string& name) {
      offered_names_.push_back(name);
      return chosen_;
    });
  }
  void TearDown() override {
    dialog_.reset();
    server_list_fixture::TearDown();
  }

  void set_account(const std::string& query) {
    ASSERT_EQ(page("/test/downloads/set?" + query), "ok");
  }
  void prepare(const std::string& path) {
    const auto name = fs::path(path).filename().string();
    const auto* track = find(path);
    dialog_->prepare_download(get_service_url(3) + path, track ? track->first : "",
                              track ? track->second : "", name);
  }
  const std::pair<std::string, std::string>* find(const std::string& path) {
    static const std::map<std::string, std::pair<std::string, std::string>> titles{
        {"hill/short_bell.mp3", {"Short Bell", "短钟"}},
        {"sea/morning_tide.mp3", {"Morning Tide", "晨潮"}},
        {"long/night_drive.mp3", {"Night Drive", "夜行"}},
        {"odd/silent_film.wma", {"Silent Film", "默片"}},
    };
    const auto found = titles.find(path);
    return found == titles.end() ? nullptr : &found->second;
  }
  std::vector<std::string> download_requests() {
    std::vector<std::string> lines;
    const std::string text = page("/test/downloads/requests");
    std::size_t start = 0;
    for (auto end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
      lines.push_back(text.substr(start, end - start));
      start = end + 1;
    }
    return lines;
  }
  // The reports of finished downloads (points taken, download counted), in order.
  std::vector<std::string> reports() {
    std::vector<std::string> out;
    for (const auto& line : download_requests()) {
      if (line.starts_with(counted_page) || line.starts_with(consume_page)) out.push_back(line);
    }
    return out;
  }
  std::string counted(const std::string& path) {
    return counted_page + "?vcmd=0&vid=10001&vpath=media.lib/" + path;
  }
  std::string target(const std::string& name) {
    return folder_.filePath(QString::fromStdString(name)).toStdString();
  }
  // Files of the test folder whose names end in ".part".
  std::vector<std::string> partial_files() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_.path().toStdString())) {
      if (entry.path().extension() == ".part") names.push_back(entry.path().string());
    }
    return names;
  }
  bool finished() {
    return wait_until(
        [&] {
          return dialog_->button(c_down_music::id_done)->isVisibleTo(dialog_.get()) &&
                 dialog_->download_running() == 0 && dialog_->current_download() == nullptr;
        },
        60000);
  }

  QTemporaryDir folder_;
  std::unique_ptr<c_down_music> dialog_;
  std::string chosen_;
  std::vector<std::string> offered_names_;
};

TEST(down_music_names, track_names_lose_the_characters_a_file_name_cannot_hold) {
  struct {
    std::string first, second, name;
  } rows[] = {
      {"A", "B", "A B"},
      {"a\\b/c:d*e", "f?g\"h<i>j|k", "abcde fghijk"},
      {"\\/:*?\"<>|", "", " "},
      {"夜行 Night", "Drive?", "夜行 Night Drive"},
      {"", "", " "},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(c_down_music::track_name(row.first, row.second), row.name) << row.first;
  }
}

TEST_F(down_music_test, the_relative_address_drops_the_tool_base) {
  EXPECT_EQ(c_down_music::relative_address(get_service_url(3) + "long/night_drive.mp3"),
            "media.lib/long/night_drive.mp3");
  EXPECT_EQ(c_down_music::relative_address("http://elsewhere/x.mp3"), "http://elsewhere/x.mp3");
}

TEST_F(down_music_test, the_allowance_offer_counts_the_download_only) {
  prepare("hill/short_bell.mp3");
  ASSERT_TRUE(dialog_->isVisible());
  EXPECT_EQ(dialog_->label_text(c_down_music::id_offer).toStdString(),
            "您今天还可以下载 3 首音乐,点击保存后开始下载");
  EXPECT_EQ(dialog_->windowTitle().toStdString(), "下载曲目: Short Bell 短钟");
  EXPECT_EQ(dialog_->label_text(c_down_music::id_track_name).toStdString(), "Short Bell 短钟");
  EXPECT_EQ(dialog_->allowance_mode(), 1);
  EXPECT_EQ(dialog_->points_mode(), 0);
  EXPECT_FALSE(dialog_->button(c_down_music::id_done)->isVisibleTo(dialog_.get()));
  EXPECT_TRUE(dialog_->button(c_down_music::id_save)->isVisibleTo(dialog_.get()));
  EXPECT_TRUE(dialog_->button(c_down_music::id_cancel)->isVisibleTo(dialog_.get()));
  EXPECT_TRUE(dialog_->windowFlags() & Qt::WindowStaysOnTopHint);
  set_program_folder(MORVANE_APP_DIR);
  save_screen(*dialog_, "down_music_offer.png");

  chosen_ = target("bell.mp3");
  dialog_->command(c_down_music::id_save);
  EXPECT_EQ(offered_names_, (std::vector<std::string>{"Short Bell 短钟"}));
  ASSERT_TRUE(finished());
  EXPECT_EQ(fs::file_size(chosen_), track_size("hill/short_bell.mp3"));
  EXPECT_TRUE(partial_files().empty());
  EXPECT_EQ(reports(), (std::vector<std::string>{counted("hill/short_bell.mp3")}));
  EXPECT_EQ(dialog_->label_text(c_down_music::id_offer).toStdString(), chosen_);
  EXPECT_TRUE(boxes_.texts().empty());

  prepare("hill/short_bell.mp3");
  EXPECT_EQ(dialog_->label_text(c_down_music::id_offer).toStdString(),
            "您今天还可以下载 2 首音乐,点击保存后开始下载")
      << "the service counted it";
}

TEST_F(down_music_test, with_points_a_free_track_is_counted_and_a_priced_one_paid_first) {
  set_account("v_allowance=0&v_points_service=1");
  prepare("hill/short_bell.mp3");
  ASSERT_TRUE(dialog_->isVisible());
  EXPECT_EQ(dialog_->label_text(c_down_music::id_offer).toStdString(),
            "            您当前下载的是免点数曲目,请点保存开始下载");
  EXPECT_EQ(dialog_->points_free(), 1);
  EXPECT_EQ(dialog_->points_mode(), 1);
  EXPECT_EQ(dialog_->allowance_mode(), 0);
  chosen_ = target("free.mp3");
  dialog_->command(c_down_music::id_save);
  ASSERT_TRUE(finished());
  EXPECT_EQ(reports(), (std::vector<std::string>{counted("hill/short_bell.mp3")}));

  dialog_->command(c_down_music::id_done);
  EXPECT_FALSE(dialog_->isVisible());
  prepare("sea/morning_tide.mp3");
  ASSERT_TRUE(dialog_->isVisible());
  EXPECT_EQ(dialog_->label_text(c_down_music::id_offer).toStdString(),
            "下载当前曲目将要花费您:2 个点数,请点保存开始下载");
  EXPECT_EQ(dialog_->points_free(), 0);
  chosen_ = target("tide.mp3");
  dialog_->command(c_down_music::id_save);
  ASSERT_TRUE(finished());
  EXPECT_EQ(reports(), (std::vector<std::string>{
                           counted("hill/short_bell.mp3"),
                           consume_page + "?v_file_name=morning_tide.mp3",
                           counted("sea/morning_tide.mp3"),
                       }));
  EXPECT_EQ(fs::file_size(chosen_), track_size("sea/morning_tide.mp3"));
  EXPECT_TRUE(boxes_.texts().empty());
}

TEST_F(down_music_test, refusals_are_messages_and_the_dialog_stays_hidden) {
  struct {
    std::string account, track;
    std::string stop_box;
  } rows[] = {
      {"v_allowance=0&v_downloads=0&v_points_service=1", "sea/morning_tide.mp3",
       "您今天的下载量已经使用完毕,请您明天再尝试下载"},
  };
  for (const auto& row : rows) {
    set_account(row.account);
    prepare(row.track);
    EXPECT_FALSE(dialog_->isVisible()) << row.account;
    EXPECT_EQ(boxes_.take(), (std::vector<std::string>{row.stop_box})) << row.account;
  }

  set_account("v_downloads=10&v_points_service=1");
  answers_.push([](QWidget& window) {
    auto* box = qobject_cast<QMessageBox*>(&window);
    if (!box) return false;
    box->done(QMessageBox::Ok);
    return true;
  });
  prepare("odd/silent_film.wma");
  EXPECT_FALSE(dialog_->isVisible());
  ASSERT_EQ(answers_.boxes().size(), 1u);
  EXPECT_EQ(answers_.boxes()[0].text, "本专辑暂不开放下载,请稍候再试... ");
  EXPECT_EQ(answers_.boxes()[0].icon, QMessageBox::Warning);
  EXPECT_TRUE(boxes_.texts().empty());
}

TEST_F(down_music_test, the_points_service_is_offered_when_off_with_both_outcomes) {
  const std::string offer =
      "您今天还可以下载 0 首音乐,如果您想尝试用\"点数换下载\",请点确定按钮开通该服务";
  set_account("v_allowance=0&v_points_service=0&v_points=0");
  answers_.press(QMessageBox::Cancel);
  prepare("sea/morning_tide.mp3");
  answers_.press(QMessageBox::Ok);
  prepare("sea/morning_tide.mp3");
  EXPECT_EQ(boxes_.take(),
            (std::vector<std::string>{"您的\"点数换下载\"服务开通失败,请您重新尝试开通"}));
  set_account("v_points=10");
  answers_.press(QMessageBox::Ok);
  answers_.press(QMessageBox::Ok);
  prepare("sea/morning_tide.mp3");
  ASSERT_EQ(answers_.boxes().size(), 4u);
  for (int i : {0, 1, 2}) {
    EXPECT_EQ(answers_.boxes()[i].text, offer);
    EXPECT_EQ(answers_.boxes()[i].icon, QMessageBox::Question);
  }
  EXPECT_EQ(answers_.boxes()[3].text, "您的\"点数换下载\"服务已经成功开通,请下载您要的曲目");
  EXPECT_EQ(answers_.boxes()[3].icon, QMessageBox::Information);
  EXPECT_FALSE(dialog_->isVisible()) << "the user starts the download again";

  prepare("sea/morning_tide.mp3");
  EXPECT_TRUE(dialog_->isVisible()) << "now switched on";
  EXPECT_EQ(dialog_->points_mode(), 1);
}

TEST_F(down_music_test, too_few_points_stop_before_the_file_is_chosen) {
  set_account("v_allowance=0&v_points_service=1&v_points=1");
  prepare("sea/morning_tide.mp3");
  ASSERT_TRUE(dialog_->isVisible());
  chosen_ = target("never.mp3");
  dialog_->command(c_down_music::id_save);
  EXPECT_EQ(boxes_.take(), (std::vector<std::string>{"点数太少,下载失败"}));
  EXPECT_TRUE(offered_names_.empty());
  EXPECT_EQ(dialog_->download_running(), 0);
  EXPECT_FALSE(fs::exists(chosen_));
}

// The save-file dialog itself: its default name, suffix and filter, and the question
// before a file is replaced.
TEST_F(down_music_test, the_save_dialog_offers_the_track_name_and_asks_before_replacing) {
  dialog_->set_file_chooser({});
  c_down_music real(session_);
  chosen_ = target("chosen.mp3");
  { std::ofstream(chosen_) << "old"; }
  prepare("hill/short_bell.mp3");
  dialog_->hide();
  real.prepare_download(get_service_url(3) + "hill/short_bell.mp3", "Short Bell", "短钟",
                        "short_bell.mp3");
  std::string offered;
  QStringList filters;
  QString suffix;
  answers_.push([&](QWidget& window) {
    auto* files = qobject_cast<QFileDialog*>(&window);
    if (!files) return false;
    offered = files->selectedFiles().value(0).toStdString();
    filters = files->nameFilters();
    suffix = files->defaultSuffix();
    files->selectFile(QString::fromStdString(chosen_));
    QMetaObject::invokeMethod(files, "accept", Qt::QueuedConnection);
    return true;
  });
  answers_.press(QMessageBox::Yes);
  real.command(c_down_music::id_save);
  EXPECT_EQ(answers_.pending(), 0u);
  EXPECT_TRUE(offered.ends_with("/Short Bell 短钟.mp3")) << offered;
  EXPECT_EQ(real.label_text(c_down_music::id_offer).toStdString(), chosen_);
  EXPECT_EQ(real.download_running(), 1);
  EXPECT_EQ(filters, QStringList{QStringLiteral("Mp3 Files (*.mp3)")});
  EXPECT_EQ(suffix, QStringLiteral("mp3"));
  ASSERT_EQ(answers_.boxes().size(), 1u) << "the replace question";
  ASSERT_TRUE(wait_until([&] { return real.download_running() == 0; }, 30000));
  EXPECT_EQ(fs::file_size(chosen_), track_size("hill/short_bell.mp3"));
}

// A 30-minute track, with the service pausing once a third of the way in so the
// progress can be seen between the start and the end.
TEST_F(down_music_test, a_long_download_shows_its_progress_and_finishes) {
  const auto size = track_size("long/night_drive.mp3");
  service_.switches().stall_at = static_cast<std::int64_t>(size / 3);
  service_.switches().stall_seconds = 2;
  prepare("long/night_drive.mp3");
  chosen_ = target("night.mp3");
  dialog_->command(c_down_music::id_save);
  EXPECT_FALSE(dialog_->button(c_down_music::id_save)->isVisibleTo(dialog_.get()));
  EXPECT_EQ(dialog_->label_text(c_down_music::id_done_caption).toStdString(), "已经下载:");
  EXPECT_EQ(dialog_->label_text(c_down_music::id_path_caption).toStdString(), "保存路径:");
  EXPECT_EQ(dialog_->download_running(), 1);

  std::vector<int> seen;
  std::vector<std::string> sizes;
  QTimer sampler;
  QObject::connect(&sampler, &QTimer::timeout, [&] {
    if (seen.empty() || seen.back() != dialog_->percent_done()) {
      seen.push_back(dialog_->percent_done());
    }
    const auto done = dialog_->label_text(c_down_music::id_done_size).toStdString();
    if (!done.empty() && (sizes.empty() || sizes.back() != done)) sizes.push_back(done);
  });
  sampler.start(5);
  ASSERT_TRUE(finished());
  sampler.stop();
  // The sampler may have last looked just before the final block; the end state counts.
  if (seen.back() != dialog_->percent_done()) seen.push_back(dialog_->percent_done());
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](int p) { return p > 20 && p < 50; }))
      << "the pause a third of the way in was seen";
  EXPECT_EQ(seen.back(), 100);
  EXPECT_EQ(dialog_->progress_bar()->lit_segments(), 60);
  EXPECT_GE(sizes.size(), 2u);
  char total[64];
  std::snprintf(total, sizeof total, "( 总共%.2fMB )", static_cast<double>(size) / 1024000.0);
  EXPECT_EQ(dialog_->label_text(c_down_music::id_total_size).toStdString(), total);
  EXPECT_EQ(fs::file_size(chosen_), size);
  EXPECT_TRUE(dialog_->button(c_down_music::id_done)->isVisibleTo(dialog_.get()));
  EXPECT_FALSE(dialog_->button(c_down_music::id_cancel)->isVisibleTo(dialog_.get()));
  EXPECT_EQ(reports(), (std::vector<std::string>{counted("long/night_drive.mp3")}));
  set_program_folder(MORVANE_APP_DIR);
  save_screen(*dialog_, "down_music.png");
}

TEST_F(down_music_test, cancel_half_way_leaves_no_file_and_reports_nothing) {
  const auto size = track_size("long/night_drive.mp3");
  service_.switches().stall_at = static_cast<std::int64_t>(size / 2);
  service_.switches().stall_seconds = 3;
  prepare("long/night_drive.mp3");
  chosen_ = target("half.mp3");
  dialog_->command(c_down_music::id_save);
  ASSERT_TRUE(wait_until([&] { return dialog_->percent_done() >= 45; }, 30000));
  ASSERT_NE(dialog_->current_download(), nullptr);
  const std::string partial = dialog_->current_download()->temporary_path();
  EXPECT_EQ(fs::path(partial).parent_path(), fs::path(chosen_).parent_path()) << "beside it";
  EXPECT_TRUE(fs::exists(partial));
  EXPECT_FALSE(fs::exists(chosen_)) << "nothing under the chosen name while it runs";

  dialog_->command(c_down_music::id_cancel);
  EXPECT_FALSE(dialog_->isVisible());
  EXPECT_EQ(dialog_->download_running(), 0);
  EXPECT_FALSE(fs::exists(partial));
  QTest::qWait(4000);  // past the service's pause: the thread reads the flag and stops
  EXPECT_FALSE(fs::exists(chosen_));
  EXPECT_TRUE(partial_files().empty());
  EXPECT_TRUE(reports().empty());
  EXPECT_TRUE(boxes_.texts().empty());

  prepare("hill/short_bell.mp3");
  EXPECT_TRUE(dialog_->isVisible()) << "a cancelled download does not block the next one";
  EXPECT_EQ(dialog_->percent_done(), 0);
}

// The cancelled download is still ending (the service holds it in a pause) when the
// next one to the same name starts and finishes: the old one must not touch it.
TEST_F(down_music_test, a_new_download_to_the_same_name_right_after_a_cancel_lands_whole) {
  service_.switches().stall_at = 256 * 1024;
  service_.switches().stall_seconds = 3;
  prepare("long/night_drive.mp3");
  chosen_ = target("same.mp3");
  dialog_->command(c_down_music::id_save);
  ASSERT_TRUE(wait_until([&] { return dialog_->percent_done() > 0; }, 30000));
  dialog_->command(c_down_music::id_cancel);
  service_.switches().stall_seconds = 0;
  prepare("hill/short_bell.mp3");
  dialog_->command(c_down_music::id_save);
  ASSERT_TRUE(finished());
  QTest::qWait(4000);  // the cancelled one ends after the pause
  EXPECT_EQ(fs::file_size(chosen_), track_size("hill/short_bell.mp3"));
  EXPECT_TRUE(partial_files().empty());
  EXPECT_EQ(reports(), (std::vector<std::string>{counted("hill/short_bell.mp3")}));
}

TEST_F(down_music_test, a_second_request_while_one_runs_is_refused) {
  service_.switches().stall_at = 64 * 1024;
  service_.switches().stall_seconds = 2;
  prepare("long/night_drive.mp3");
  chosen_ = target("first.mp3");
  dialog_->command(c_down_music::id_save);
  ASSERT_EQ(dialog_->download_running(), 1);
  prepare("hill/short_bell.mp3");
  EXPECT_EQ(boxes_.take(), (std::vector<std::string>{"后台下载线程还没有结束，请稍候..."}));
  EXPECT_EQ(dialog_->label_text(c_down_music::id_offer).toStdString(), chosen_);

  dialog_->close();
  EXPECT_FALSE(dialog_->isVisible()) << "closing hides";
  ASSERT_TRUE(finished()) << "and the download goes on";
  EXPECT_EQ(fs::file_size(chosen_), track_size("long/night_drive.mp3"));
}

TEST_F(down_music_test, a_broken_download_leaves_no_file_and_does_not_block) {
  const auto size = track_size("long/night_drive.mp3");
  // Cut at half, and at 97 % (which the download routine already calls finished).
  for (const auto cut : {size / 2, size * 97 / 100}) {
    service_.switches().cut_after = static_cast<std::int64_t>(cut);
    prepare("long/night_drive.mp3");
    ASSERT_TRUE(dialog_->isVisible()) << "not busy";
    chosen_ = target("cut.mp3");
    dialog_->command(c_down_music::id_save);
    ASSERT_TRUE(finished()) << cut;
    EXPECT_LT(dialog_->percent_done(), 100);
    EXPECT_FALSE(fs::exists(chosen_)) << cut;
    EXPECT_TRUE(partial_files().empty());
    EXPECT_TRUE(reports().empty()) << cut;
  }

  service_.switches().cut_after = -1;
  chosen_ = target("missing/folder/x.mp3");
  prepare("hill/short_bell.mp3");
  ASSERT_TRUE(dialog_->isVisible()) << "not busy";
  dialog_->command(c_down_music::id_save);
  ASSERT_TRUE(wait_until([&] { return !boxes_.texts().empty(); }, 10000));
  const auto texts = boxes_.take();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_TRUE(texts[0].starts_with("无法创建文件 " + chosen_ + " (")) << texts[0];
  ASSERT_TRUE(finished());
  EXPECT_TRUE(reports().empty());
}

// A file that cannot grow past 1 MB stands in for a full disk: the process's file size
// limit, with its signal ignored so the write fails instead.
TEST_F(down_music_test, a_full_disk_is_a_stop_box_and_nothing_is_reported) {
  prepare("long/night_drive.mp3");
  chosen_ = target("full.mp3");
  rlimit old_limit{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old_limit;
  small.rlim_cur = 1 << 20;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  dialog_->command(c_down_music::id_save);
  const bool ended = finished();
  setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);
  ASSERT_TRUE(ended);
  const auto texts = boxes_.take();
  ASSERT_FALSE(texts.empty());
  EXPECT_TRUE(texts[0].starts_with("无法写入文件 " + chosen_ + " (")) << texts[0];
  EXPECT_FALSE(fs::exists(chosen_));
  EXPECT_TRUE(partial_files().empty());
  EXPECT_TRUE(reports().empty());
  prepare("hill/short_bell.mp3");
  EXPECT_TRUE(dialog_->isVisible()) << "not busy after a failure";
}

TEST_F(down_music_test, escape_is_swallowed_and_the_advert_view_is_placed) {
  std::string asked;
  dialog_->create_advert_view([&asked](QWidget* parent, const std::string& address) {
    asked = address;
    return new QWidget(parent);  // the browser view is built above this library
  });
  EXPECT_EQ(asked, get_service_url(22));
  ASSERT_NE(dialog_->advert_view(), nullptr);
  EXPECT_EQ(dialog_->advert_view()->geometry(), QRect(5, 33, 440, 100));
  EXPECT_EQ(dialog_->progress_bar()->geometry(), QRect(43, 171, 360, 11));
  prepare("hill/short_bell.mp3");
  ASSERT_TRUE(dialog_->isVisible());
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(dialog_.get(), &escape);
  EXPECT_TRUE(dialog_->isVisible());
  dialog_->command(c_down_music::id_cancel);
  EXPECT_FALSE(dialog_->isVisible());
}

}  // namespace
