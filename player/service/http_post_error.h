#pragma once

#include <stdexcept>

// A form POST that could not be sent or whose transfer failed.
class http_post_error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
