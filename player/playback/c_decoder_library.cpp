#include "playback/c_decoder_library.h"

#include "common/bundled_library.h"
#include "common/debug_log.h"

c_decoder_library& c_decoder_library::instance() {
  static c_decoder_library library;
  return library;
}

void c_decoder_library::preload() {
  std::call_once(started_, [this] { factory_ = std::async(std::launch::async, &load).share(); });
}

std::unique_ptr<i_media_reader> c_decoder_library::create_reader() {
  preload();
  const auto factory = factory_.get();
  if (!factory) return nullptr;
  return std::unique_ptr<i_media_reader>(factory(&debug_log));
}

media_reader_factory c_decoder_library::load() {
  return reinterpret_cast<media_reader_factory>(
      bundled_library_entry(file_name, MORVANE_DECODER_DIR, media_reader_factory_name, "decoder"));
}
