// Renders the whole skin into one PNG so anyone can look at it: both dialog frames,
// every skinned control in its states, the player panel's pieces put together, every
// skin image and built-in bitmap, and the pixel font.
//
// usage: morvane_skin_gallery OUTPUT.png [PROGRAM_FOLDER]
// Exits non-zero when a skin image or the font is missing or magenta shows anywhere.
#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <cstdio>
#include <string>
#include <vector>

#include "common/program_folder.h"
#include "skin/c_button_ex.h"
#include "skin/c_dialog_base.h"
#include "skin/c_dialog_base_normal.h"
#include "skin/c_menu_ex.h"
#include "skin/c_progress_bar.h"
#include "skin/c_scroll_text.h"
#include "skin/c_static_ex.h"
#include "skin/skin_drawing.h"
#include "skin/skin_geometry.h"
#include "skin/skin_image_path.h"

namespace {

const std::vector<std::string> skin_image_names = {
    "title.bmp",
    "titletext.bmp",
    "close.bmp",
    "go.to.shell.notify.bmp",
    "systemButtonMore.bmp",
    "dialogTitleClose.bmp",
    "autoTip.bmp",
    "playimg\\main.bmp",
    "playimg\\pcbg.bmp",
    "playimg\\textbg.bmp",
    "playimg\\key.bmp",
    "playimg\\INFO.bmp",
    "playimg\\FAV.bmp",
    "playimg\\play.list.up.bmp",
    "playimg\\play.list.down.bmp",
    "playimg\\pre.bmp",
    "playimg\\pre.over.bmp",
    "playimg\\PREPUSH.bmp",
    "playimg\\pause.bmp",
    "playimg\\pause.over.bmp",
    "playimg\\pausePUSH.bmp",
    "playimg\\play.bmp",
    "playimg\\play.over.bmp",
    "playimg\\play_PUSH.bmp",
    "playimg\\NEXT.bmp",
    "playimg\\NEXT.over.bmp",
    "playimg\\NEXTPUSH.bmp",
    "playimg\\value.bmp",
    "playimg\\playListTitle.bmp",
    "network_fail_x.bmp",
};

const QColor page(246, 246, 246);
const QColor caption_colour(40, 40, 40);

class gallery {
 public:
  explicit gallery(QImage& image) : painter_(&image) {
    painter_.setRenderHint(QPainter::TextAntialiasing);
    caption_font_ = QFont(QStringLiteral("DejaVu Sans"));
    caption_font_.setPixelSize(12);
  }

  QPainter& painter() { return painter_; }

  void heading(int x, int y, const QString& text) {
    QFont bold = caption_font_;
    bold.setPixelSize(16);
    bold.setBold(true);
    painter_.setFont(bold);
    painter_.setPen(caption_colour);
    painter_.drawText(x, y + 16, text);
  }

  void caption(int x, int y, const QString& text) {
    painter_.setFont(caption_font_);
    painter_.setPen(caption_colour);
    painter_.drawText(x, y + 12, text);
  }

  // A checkerboard shows where a keyed image is transparent.
  void checkerboard(const QRect& area) {
    for (int y = area.top(); y <= area.bottom(); y += 4) {
      for (int x = area.left(); x <= area.right(); x += 4) {
        const bool dark = ((x - area.left()) / 4 + (y - area.top()) / 4) % 2;
        painter_.fillRect(QRect(x, y, 4, 4).intersected(area),
                          dark ? QColor(204, 204, 204) : QColor(255, 255, 255));
      }
    }
  }

  // The image at natural size (and twice as large when small), with its name; false
  // when it could not be loaded.
  bool skin_image(int x, int y, const std::string& name, int& height) {
    QImage image = load_skin_image(name, true);
    caption(x, y, QString::fromStdString(name));
    if (image.isNull()) {
      caption(x, y + 16, QStringLiteral("MISSING"));
      height = 32;
      return false;
    }
    checkerboard(QRect(QPoint(x, y + 16), image.size()));
    painter_.drawImage(QPoint(x, y + 16), image);
    if (image.width() <= 48) {
      QRect big(QPoint(x + image.width() + 8, y + 16), image.size() * 3);
      checkerboard(big);
      painter_.drawImage(big, image);
      height = 16 + big.height();
    } else {
      height = 16 + image.height();
    }
    return true;
  }

  void widget(QWidget& w, int x, int y) { w.render(&painter_, QPoint(x, y)); }

 private:
  QPainter painter_;
  QFont caption_font_;
};

void enter(QWidget& w) {
  QEnterEvent event(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
  QApplication::sendEvent(&w, &event);
}

void press(QWidget& w) {
  QMouseEvent event(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&w, &event);
}

// The panel's pieces where the player panel puts them (its own drawing lands later).
void draw_panel(gallery& g, int x, int y, const QFont& status_font) {
  QWidget panel;
  panel.resize(811, 77);
  struct placed {
    const char* normal;
    const char* hover;
    QRect rect;
  };
  const std::vector<placed> buttons = {
      {"playimg\\key.bmp", "playimg\\key.bmp", ltrb(60, 15, 75, 30)},
      {"playimg\\INFO.bmp", "playimg\\INFO.bmp", ltrb(60, 31, 75, 47)},
      {"playimg\\FAV.bmp", "playimg\\FAV.bmp", ltrb(60, 48, 75, 63)},
      {"playimg\\play.list.up.bmp", "playimg\\play.list.up.bmp", ltrb(88, 0, 473, 11)},
      {"playimg\\pre.bmp", "playimg\\pre.over.bmp", ltrb(288, 30, 306, 49)},
      {"playimg\\play.bmp", "playimg\\play.over.bmp", ltrb(310, 23, 342, 56)},
      {"playimg\\NEXT.bmp", "playimg\\NEXT.over.bmp", ltrb(346, 30, 364, 49)},
      {"playimg\\value.bmp", "playimg\\value.bmp", ltrb(370, 34, 376, 45)},
  };
  QPainter& p = g.painter();
  p.save();
  p.translate(x, y);
  draw_image(p, "playimg\\main.bmp", QPoint(0, 0));
  draw_image(p, "playimg\\pcbg.bmp", QPoint(6, 15));
  draw_image(p, "playimg\\textbg.bmp", QPoint(89, 43));
  for (const placed& b : buttons) {
    QImage image = load_skin_image(b.normal, true);
    p.drawImage(b.rect.topLeft(), image);
  }
  p.fillRect(ltrb(89, 28, 274, 33), QColor(131, 127, 141));
  p.fillRect(ltrb(89, 28, 89 + (274 - 89) * 37 / 100, 33), QColor(255, 178, 67));
  p.setFont(status_font);
  p.setPen(QColor(131, 127, 141));
  p.drawText(QPoint(90, 15 + 8), QStringLiteral("PLAYING ..."));
  p.drawText(QPoint(219, 15 + 8), QStringLiteral("01:23"));
  p.setPen(QColor(83, 78, 96));
  p.drawText(QPoint(244, 15 + 8), QStringLiteral("/"));
  p.drawText(QPoint(247, 15 + 8), QStringLiteral("04:56"));
  p.fillRect(ltrb(386, 39, 466, 40), QColor(131, 127, 141));
  p.fillRect(ltrb(386, 39, 386 + 64, 40), QColor(255, 178, 67));
  for (int i = 0; i < 4; ++i) p.fillRect(386 + 64 - i, 40 + i, 2 * i + 1, 1, QColor(255, 178, 67));
  QFont tahoma = create_font(QStringLiteral("Tahoma"), 13, false);
  p.setFont(tahoma);
  p.setPen(QColor(83, 78, 96));
  p.drawText(QPoint(380, 32 + 11), QStringLiteral("-"));
  p.drawText(QPoint(469, 32 + 11), QStringLiteral("+"));
  p.setPen(QColor(34, 29, 50));
  p.drawText(ltrb(93, 47, 274, 60), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("Autumn Rain  秋雨"));
  draw_image(p, "autoTip.bmp", QPoint(341, 50));
  p.setPen(QColor(255, 0, 0));
  p.drawText(QPoint(342, 51 + 11), QStringLiteral("有新版本点这里自动升级"));
  p.restore();
}

int count_magenta(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if ((image.pixel(x, y) & 0xFFFFFF) == 0xFF00FF) ++count;
    }
  }
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.png [PROGRAM_FOLDER]\n", argv[0]);
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  set_program_folder(argc > 2 ? argv[2] : MORVANE_APP_DIR);
  int failures = 0;

  const QString font_file = QString::fromStdString(program_folder() + "/font/brenick.ttf");
  const int font_id = QFontDatabase::addApplicationFont(font_file);
  if (font_id < 0 ||
      !QFontDatabase::applicationFontFamilies(font_id).contains(QStringLiteral("brenick 05_55"))) {
    std::fprintf(stderr, "pixel font missing or misnamed: %s\n", qPrintable(font_file));
    ++failures;
  }
  const QFont status_font = create_font(QStringLiteral("brenick 05_55"), 10, false);

  QImage image(1280, 2400, QImage::Format_RGB32);
  image.fill(page);
  gallery g(image);
  g.heading(16, 8, QStringLiteral("Skin \"murrey\": dialog frames and skinned controls"));

  c_dialog_base frame;
  frame.resize(420, 150);
  frame.setWindowTitle(QStringLiteral("c_dialog_base"));
  c_static_ex frame_text(QStringLiteral("c_dialog_base: skinned frame, title bar and its three "
                                        "buttons (more, minimise, close)"),
                         &frame);
  frame_text.setGeometry(frame.contentsRect().adjusted(10, 10, -10, -10));
  g.widget(frame, 16, 40);

  c_dialog_base_normal normal;
  normal.resize(360, 330);
  normal.setWindowTitle(QStringLiteral("系统设置"));
  c_button_ex close_min(1, QStringLiteral("最小化到系统托盘，不退出程序"), ltrb(10, 50, 343, 75),
                        9510, &normal);
  c_button_ex close_exit(1, QStringLiteral("退出程序"), ltrb(10, 75, 343, 100), 9511, &normal);
  c_button_ex net_auto(1, QStringLiteral("网络中断时,自动尝试重新连接3次(间隔10秒/次)"),
                       ltrb(10, 125, 343, 150), 9520, &normal);
  c_button_ex net_hand(1, QStringLiteral("网络中断时,手动尝试连接"), ltrb(10, 150, 343, 175), 9521,
                       &normal);
  c_button_ex ok(2, QStringLiteral("确定"), ltrb(10, 290, 97, 321), 9540, &normal);
  c_button_ex cancel(3, QStringLiteral("取消"), ltrb(100, 296, 174, 321), 9541, &normal);
  close_min.set_check(1);
  net_hand.set_check(1);
  g.widget(normal, 460, 40);

  g.caption(840, 40, QStringLiteral("Buttons: kind 1 checked / unchecked, kind 2, kind 3"));
  c_button_ex k1_on(1, QStringLiteral("Checked item"), QRect(0, 0, 160, 25), 1, nullptr);
  c_button_ex k1_off(1, QStringLiteral("Unchecked item"), QRect(0, 0, 160, 25), 2, nullptr);
  c_button_ex k2(2, QStringLiteral("Default (kind 2)"), QRect(0, 0, 140, 31), 3, nullptr);
  c_button_ex k3(3, QStringLiteral("Second (kind 3)"), QRect(0, 0, 140, 25), 4, nullptr);
  k1_on.set_check(1);
  g.widget(k1_on, 840, 58);
  g.widget(k1_off, 1010, 58);
  g.widget(k2, 840, 90);
  g.widget(k3, 990, 93);

  g.caption(840, 130, QStringLiteral("Image buttons: normal, hover, pressed"));
  int bx = 840;
  for (auto [normal_image, hover_image, pressed_image, w, h] :
       std::vector<std::tuple<const char*, const char*, const char*, int, int>>{
           {"playimg\\pre.bmp", "playimg\\pre.over.bmp", "playimg\\PREPUSH.bmp", 18, 19},
           {"playimg\\play.bmp", "playimg\\play.over.bmp", "playimg\\play_PUSH.bmp", 32, 33},
           {"playimg\\pause.bmp", "playimg\\pause.over.bmp", "playimg\\pausePUSH.bmp", 32, 33},
           {"playimg\\NEXT.bmp", "playimg\\NEXT.over.bmp", "playimg\\NEXTPUSH.bmp", 18, 19}}) {
    for (int state = 0; state < 3; ++state) {
      c_button_ex b(2, QString(), QRect(0, 0, w, h), 0, nullptr);
      b.set_images(normal_image, hover_image, pressed_image);
      if (state == 1) enter(b);
      if (state == 2) press(b);
      g.widget(b, bx, 148 + (33 - h) / 2);
      bx += w + 4;
    }
    bx += 6;
  }

  g.caption(840, 190, QStringLiteral("c_static_ex with icon; c_progress_bar 0 / 50 / 99 / 100 %"));
  c_static_ex label(QStringLiteral("查看专辑详细信息 (label with icon)"), nullptr);
  label.set_icon_image("playimg\\key.bmp");
  label.resize(360, 18);
  g.widget(label, 840, 208);
  int py = 232;
  for (int percent : {0, 50, 99, 100}) {
    c_progress_bar bar;
    bar.set_percentage(percent);
    g.widget(bar, 840, py);
    g.caption(1206, py - 2, QStringLiteral("%1 %").arg(percent));
    py += 16;
  }

  g.caption(840, 300, QStringLiteral("c_scroll_text with c_scroll_bar_ex; c_menu_ex"));
  c_scroll_text text;
  text.resize(200, 90);
  text.setPlainText(
      QStringLiteral("2009.04.28 Version:beta 2.0.0.0\n0. 最新 beta 2.0 版发布\n"
                     "line 3\nline 4\nline 5\nline 6\nline 7\nline 8"));
  g.widget(text, 840, 318);
  std::unique_ptr<QMenu> menu = c_menu_ex::build({{388, QStringLiteral("播放")},
                                                  {385, QStringLiteral("暂停")},
                                                  {0, {}},
                                                  {384, QStringLiteral("上一首")},
                                                  {386, QStringLiteral("下一首")}},
                                                 {1}, nullptr);
  menu->adjustSize();
  g.widget(*menu, 1056, 318);

  g.heading(16, 420, QStringLiteral("Player panel pieces in place, with the pixel status font"));
  draw_panel(g, 16, 446, status_font);

  g.heading(16, 540, QStringLiteral("Pixel font \"brenick 05_55\" at 10 px and magnified"));
  const QString sample = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789 : / , . -");
  QImage font_strip(330, 12, QImage::Format_RGB32);
  font_strip.fill(Qt::white);
  {
    QPainter fp(&font_strip);
    fp.setFont(status_font);
    fp.setPen(QColor(83, 78, 96));
    fp.drawText(QPoint(2, 9), sample);
  }
  g.painter().drawImage(QPoint(16, 566), font_strip);
  g.painter().drawImage(QRect(16, 584, font_strip.width() * 3, font_strip.height() * 3),
                        font_strip);
  g.painter().setFont(status_font);
  g.painter().setPen(QColor(131, 127, 141));
  g.painter().drawText(QPoint(380, 575), QStringLiteral("LOADING , PLEASE WAIT ...   PAUSE"));

  g.heading(16, 630, QStringLiteral("Every skin image (natural size, small ones also x3)"));
  int x = 16, y = 656, row_height = 0;
  for (const std::string& name : skin_image_names) {
    const QImage probe = load_skin_image(name, true);
    const int w =
        probe.isNull() ? 200 : (probe.width() <= 48 ? probe.width() * 4 + 8 : probe.width());
    if (x + std::max(w, 170) > 1224) {
      x = 16;
      y += row_height + 10;
      row_height = 0;
    }
    int h = 0;
    if (!g.skin_image(x, y, name, h)) {
      std::fprintf(stderr, "skin image missing: %s\n", name.c_str());
      ++failures;
    }
    row_height = std::max(row_height, h);
    x += std::max(w, 170) + 14;
  }
  y += row_height + 14;

  g.heading(16, y, QStringLiteral("Built-in bitmaps 148, 150, 151, 160, 162 (x2)"));
  x = 16;
  y += 26;
  for (int id : {148, 150, 151, 160, 162}) {
    QImage bitmap = builtin_bitmap(id);
    g.caption(x, y, QString::number(id));
    if (bitmap.isNull()) {
      std::fprintf(stderr, "built-in bitmap missing: %d\n", id);
      ++failures;
      continue;
    }
    QRect target(QPoint(x, y + 16), bitmap.size() * 2);
    g.checkerboard(target);
    g.painter().drawImage(target, bitmap);
    x += target.width() + 20;
  }
  g.painter().end();
  image = image.copy(0, 0, image.width(), y + 16 + 2 * 20 + 16);

  const int magenta = count_magenta(image);
  if (magenta > 0) {
    std::fprintf(stderr, "magenta shows in %d pixels\n", magenta);
    ++failures;
  }
  if (!image.save(QString::fromLocal8Bit(argv[1]))) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  std::printf("%s\n", argv[1]);
  return failures == 0 ? 0 : 1;
}
