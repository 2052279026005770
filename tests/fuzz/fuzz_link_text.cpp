#include <string>

#include "fuzz_entries.h"
#include "service/c_url_encoder.h"
#include "shell/link_hand_off.h"

// Whatever follows the scheme decodes to no more bytes than it has, and a text
// percent-encoded behind it comes back as the very bytes.
bool fuzz_link_text(std::string_view input) {
  const auto raw = play_text_of_link("morvane:" + std::string(input));
  if (!raw || raw->size() > input.size()) return false;
  const std::string encoded = c_url_encoder().url_encode(std::string(input));
  return play_text_of_link("morvane://" + encoded) == input;
}
