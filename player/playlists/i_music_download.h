#pragma once

#include <string>

// The music download dialog as the play lists see it: takes the four inputs, decides
// what the service allows and shows itself.
class i_music_download {
 public:
  virtual ~i_music_download() = default;
  virtual void prepare_download(const std::string& download_address,
                                const std::string& title_text_1, const std::string& title_text_2,
                                const std::string& music_id) = 0;
};
