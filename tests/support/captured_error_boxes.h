#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "common/c_error_box.h"

// Captures the texts of every error box while it lives, from any thread, instead of
// showing them; the real boxes come back when it goes.
class captured_error_boxes {
 public:
  captured_error_boxes() {
    previous_ = c_error_box::set_handler([this](const std::string& text) {
      std::lock_guard lock(mutex_);
      texts_.push_back(text);
    });
  }
  ~captured_error_boxes() { c_error_box::set_handler(previous_); }
  captured_error_boxes(const captured_error_boxes&) = delete;
  captured_error_boxes& operator=(const captured_error_boxes&) = delete;

  std::vector<std::string> texts() const {
    std::lock_guard lock(mutex_);
    return texts_;
  }
  std::vector<std::string> take() {
    std::lock_guard lock(mutex_);
    return std::exchange(texts_, {});
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> texts_;
  c_error_box::handler previous_;
};
