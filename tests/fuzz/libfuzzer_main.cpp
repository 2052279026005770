#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz_entries.h"

// MORVANE_FUZZ_ENTRY names the entry this program fuzzes; a broken promise of the
// parser is reported as a crash, with the input that caused it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!MORVANE_FUZZ_ENTRY(std::string_view(reinterpret_cast<const char*>(data), size))) {
    std::abort();
  }
  return 0;
}
