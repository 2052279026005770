#include "page_text.h"

namespace morvane_service {

std::string html_escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string track_record(const catalogue& tracks, const catalogue_track& track, int number) {
  const std::string tag = "#" + std::to_string(number);
  return track.title_en + tag + field_separator + track.title_zh + tag + field_separator +
         track.path + field_separator + "web_software/get_album_picture.aspx?&vid=" +
         std::to_string(tracks.album_number(track.album)) + "&vsize=40&vtype=1";
}

}  // namespace morvane_service
