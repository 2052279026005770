#include <gtest/gtest.h>

#include <QFile>
#include <QFontDatabase>
#include <QPainter>
#include <QRawFont>
#include <map>

#include "skin/skin_drawing.h"
#include "support/skin_test_support.h"

namespace {

// The glyph table the font was built from: character -> five rows of '#' and '.'.
std::map<QChar, std::vector<QString>> read_glyph_table() {
  QFile file(QStringLiteral(MORVANE_SOURCE_DIR "/resources/font/brenick-glyphs.txt"));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
  std::map<QChar, std::vector<QString>> glyphs;
  QChar current;
  bool in_glyph = false;
  for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
    if (line.startsWith(QStringLiteral("glyph "))) {
      const QString name = line.mid(6);
      current = name == QStringLiteral("space") ? QChar(' ') : name.at(0);
      in_glyph = true;
    } else if (in_glyph && !line.isEmpty()) {
      glyphs[current].push_back(line);
      if (glyphs[current].size() == 5) in_glyph = false;
    }
  }
  return glyphs;
}

// The character drawn black on white at 10 px without smoothing, cut to its 5 rows above
// the baseline and to its advance.
std::vector<QString> rendered(const QFont& font, QChar c, int width) {
  QImage image(20, 14, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setFont(font);
  painter.setPen(Qt::black);
  const int baseline = 10;
  painter.drawText(QPoint(2, baseline), QString(c));
  painter.end();
  std::vector<QString> rows;
  for (int y = baseline - 5; y < baseline; ++y) {
    QString row;
    for (int x = 2; x < 2 + width; ++x) row += qGray(image.pixel(x, y)) < 128 ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

class pixel_font_test : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    font_id_ =
        QFontDatabase::addApplicationFont(QStringLiteral(MORVANE_APP_DIR "/font/brenick.ttf"));
  }

  fresh_user user_;
  static int font_id_;
};

int pixel_font_test::font_id_ = -1;

TEST_F(pixel_font_test, is_the_family_the_status_line_asks_for) {
  ASSERT_GE(font_id_, 0) << "font/brenick.ttf missing from the program folder";
  EXPECT_EQ(QFontDatabase::applicationFontFamilies(font_id_),
            QStringList{QStringLiteral("brenick 05_55")});
  QFont font = create_font(QStringLiteral("brenick 05_55"), 10, false);
  EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("brenick 05_55"));
}

TEST_F(pixel_font_test, draws_every_character_of_its_table_pixel_for_pixel) {
  ASSERT_GE(font_id_, 0);
  QFont font = create_font(QStringLiteral("brenick 05_55"), 10, false);
  font.setStyleStrategy(QFont::NoAntialias);
  font.setHintingPreference(QFont::PreferNoHinting);
  const auto glyphs = read_glyph_table();
  const QString required = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 :/,.-");
  for (QChar c : required) {
    auto found = glyphs.find(c);
    ASSERT_NE(found, glyphs.end()) << "no glyph for '" << QString(c).toStdString() << "'";
    const std::vector<QString>& expected = found->second;
    const int width = static_cast<int>(expected[0].size());
    EXPECT_EQ(rendered(font, c, width), expected) << "'" << QString(c).toStdString() << "'";
    EXPECT_EQ(QFontMetrics(font).horizontalAdvance(c), width + 1);
  }
  // Lower case is drawn with the capitals, so mixed-case texts stay legible.
  EXPECT_EQ(rendered(font, 'p', static_cast<int>(glyphs.at('P')[0].size())), glyphs.at('P'));
}

}  // namespace
