#include "skin/skin_image_path.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCursor>
#include <QFile>
#include <QImage>

#include "common/c_config_store.h"
#include "common/config_entries.h"
#include "common/program_folder.h"
#include "support/skin_test_support.h"

namespace {

// The bit count field of a BMP file's header.
int bmp_bits_per_pixel(const std::string& path) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return -1;
  const QByteArray header = file.read(30);
  if (header.size() < 30 || !header.startsWith("BM")) return -1;
  return static_cast<unsigned char>(header[28]) | static_cast<unsigned char>(header[29]) << 8;
}

class skin_image_path_test : public testing::Test {
 protected:
  fresh_user user_;
};

TEST_F(skin_image_path_test, builds_the_path_from_the_program_folder_and_the_skin_name) {
  struct {
    const char* stored_skin;  // nullptr: "str_skin_dir" absent
    std::string name;
    std::string expected_tail;
  } rows[] = {
      {nullptr, "title.bmp", "/pics/murrey/title.bmp"},
      {nullptr, "playimg\\play.bmp", "/pics/murrey/playimg/play.bmp"},
      {"night", "playimg\\NEXT.over.bmp", "/pics/night/playimg/NEXT.over.bmp"},
      {"", "close.bmp", "/pics//close.bmp"},
  };
  for (const auto& row : rows) {
    fresh_user::clear_settings();
    if (row.stored_skin) c_config_store::write_string(config_entries::skin_dir, row.stored_skin);
    EXPECT_EQ(skin_image_path(row.name), std::string(MORVANE_APP_DIR) + row.expected_tail)
        << row.name;
  }
}

TEST_F(skin_image_path_test, program_folder_is_the_running_program_unless_pointed_elsewhere) {
  set_program_folder({});
  EXPECT_EQ(program_folder(), QCoreApplication::applicationDirPath().toStdString());
  set_program_folder("/opt/morvane");
  EXPECT_EQ(skin_image_path("title.bmp"), "/opt/morvane/pics/murrey/title.bmp");
}

TEST_F(skin_image_path_test, full_paths_are_loaded_as_they_are_and_names_from_the_skin) {
  EXPECT_EQ(image_file_for("/work/config/album.jpg"), "/work/config/album.jpg");
  EXPECT_EQ(image_file_for("playimg\\key.bmp"), skin_image_path("playimg\\key.bmp"));
}

// The generated skin holds every image the player names, at the size of the rectangle
// in which the player draws it.
TEST_F(skin_image_path_test, murrey_skin_has_every_named_image_at_its_size) {
  struct {
    std::string name;
    QSize size;
  } rows[] = {
      {"title.bmp", {64, 22}},
      {"titletext.bmp", {133, 14}},
      {"close.bmp", {16, 16}},
      {"go.to.shell.notify.bmp", {16, 16}},
      {"systemButtonMore.bmp", {16, 16}},
      {"dialogTitleClose.bmp", {8, 9}},
      {"network_fail_x.bmp", {722, 455}},
      {"autoTip.bmp", {320, 16}},
      {"playimg\\main.bmp", {811, 77}},
      {"playimg\\pcbg.bmp", {48, 48}},
      {"playimg\\textbg.bmp", {186, 18}},
      {"playimg\\key.bmp", {15, 15}},
      {"playimg\\INFO.bmp", {15, 16}},
      {"playimg\\FAV.bmp", {15, 15}},
      {"playimg\\play.list.up.bmp", {385, 11}},
      {"playimg\\play.list.down.bmp", {385, 11}},
      {"playimg\\pre.bmp", {18, 19}},
      {"playimg\\pre.over.bmp", {18, 19}},
      {"playimg\\PREPUSH.bmp", {18, 19}},
      {"playimg\\pause.bmp", {32, 33}},
      {"playimg\\pause.over.bmp", {32, 33}},
      {"playimg\\pausePUSH.bmp", {32, 33}},
      {"playimg\\play.bmp", {32, 33}},
      {"playimg\\play.over.bmp", {32, 33}},
      {"playimg\\play_PUSH.bmp", {32, 33}},
      {"playimg\\NEXT.bmp", {18, 19}},
      {"playimg\\NEXT.over.bmp", {18, 19}},
      {"playimg\\NEXTPUSH.bmp", {18, 19}},
      {"playimg\\value.bmp", {6, 11}},
      {"playimg\\playListTitle.bmp", {70, 27}},
  };
  for (const auto& row : rows) {
    QImage image(QString::fromStdString(skin_image_path(row.name)));
    ASSERT_FALSE(image.isNull()) << row.name;
    EXPECT_EQ(image.size(), row.size) << row.name;
    EXPECT_EQ(bmp_bits_per_pixel(skin_image_path(row.name)), 24) << row.name;
  }
}

}  // namespace
