// The one entry of the browser library that the player looks up when it loads it.
#include <type_traits>

#include "browser/c_html_view_ex.h"

extern "C" __attribute__((visibility("default"))) i_html_view* morvane_create_html_view(
    QWidget* parent) {
  return new c_html_view_ex(parent);
}

static_assert(std::is_same_v<decltype(&morvane_create_html_view), html_view_factory>);
