#include "playlists/play_item.h"

#include "common/address_text.h"

std::string play_item::music_id() const {
  return media_file_name(music_url);
}
