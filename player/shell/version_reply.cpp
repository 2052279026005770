#include "shell/version_reply.h"

#include <cstdlib>
#include <vector>

#include "common/address_text.h"
#include "common/program_version.h"

std::string newer_version_message(const std::string& reply) {
  std::vector<std::string> fields;
  split_text(reply, "||||||", fields);
  if (fields.size() < 2) return {};
  // strtol reads what the C decimal conversion reads: blanks, a sign, digits.
  const long build = std::strtol(fields[1].c_str(), nullptr, 10);
  return build > program_build ? fields[0] : std::string();
}
