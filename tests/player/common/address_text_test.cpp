// The address and text helpers: splitting service texts, the first query value of an
// address and the file name at its end.
#include "common/address_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using fields = std::vector<std::string>;

TEST(split_text, empty_fields_vanish_like_strtok) {
  struct {
    std::string text;
    std::string delimiters;
    fields expected;
  } cases[] = {
      {"", "&", {}},
      {"&&&", "&", {}},
      {"x=1&y=2", "&", {"x=1", "y=2"}},
      {"a&&b&", "&", {"a", "b"}},
      {"&a", "&", {"a"}},
      {"a||||||b````````c", "|`", {"a", "b", "c"}},
      {"no delimiter", "&", {"no delimiter"}},
      {"晨潮||||||海之歌", "|", {"晨潮", "海之歌"}},
  };
  for (const auto& c : cases) {
    fields out = {"left over"};
    split_text(c.text, c.delimiters, out);
    EXPECT_EQ(out, c.expected) << "text " << c.text;
  }
}

TEST(first_query_value, takes_the_value_of_the_first_query_key) {
  struct {
    std::string address;
    std::string expected;
  } cases[] = {
      {"http://h/p.aspx?v_file_name=song.wma&v_user_id=7", "song.wma"},
      {"http://h/p.aspx?v_file_name=song.wma", "song.wma"},
      {"http://h/p.aspx?v_file_name=&v_user_id=7", ""},
      {"http://h/p.aspx", ""},
      {"http://h/p.aspx?", ""},
      {"http://h/p.aspx?v_file_name", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(first_query_value(c.address), c.expected) << c.address;
}

TEST(media_file_name, takes_the_part_after_the_last_slash) {
  struct {
    std::string address;
    std::string expected;
  } cases[] = {
      {"http://h/media.lib/a/b/song.wma", "song.wma"},
      {"song.wma", "song.wma"},
      {"a/b/", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(media_file_name(c.address), c.expected) << c.address;
}

}  // namespace
