#include "playback/c_decoder_library.h"

#include <dlfcn.h>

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

// The library stays loaded for the life of the process.
media_reader_factory c_decoder_library::load() {
  const auto path = bundled_library_path(file_name, MORVANE_DECODER_DIR);
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    debug_log(std::string("cannot load the decoder library: ") + dlerror());
    return nullptr;
  }
  auto* factory = reinterpret_cast<media_reader_factory>(dlsym(library, media_reader_factory_name));
  if (!factory) debug_log(std::string("the decoder library has no reader: ") + dlerror());
  return factory;
}
