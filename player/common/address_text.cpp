#include "common/address_text.h"

void split_text(const std::string& text, const std::string& delimiters,
                std::vector<std::string>& fields) {
  fields.clear();
  std::size_t start = text.find_first_not_of(delimiters);
  while (start != std::string::npos) {
    const auto end = text.find_first_of(delimiters, start);
    fields.push_back(text.substr(start, end == std::string::npos ? end : end - start));
    start = end == std::string::npos ? end : text.find_first_not_of(delimiters, end);
  }
}

std::string first_query_value(const std::string& address) {
  std::vector<std::string> pieces;
  split_text(address, "?", pieces);
  if (pieces.size() < 2) return {};
  split_text(std::string(pieces[1]), "&", pieces);
  if (pieces.empty()) return {};
  split_text(std::string(pieces[0]), "=", pieces);
  return pieces.size() < 2 ? std::string() : pieces[1];
}

std::string media_file_name(const std::string& media_address) {
  const auto slash = media_address.rfind('/');
  return slash == std::string::npos ? media_address : media_address.substr(slash + 1);
}
