#include "browser/c_page_external.h"

#include "browser/c_html_view_ex.h"
#include "browser/service_origin.h"

c_page_external::c_page_external(c_html_view_ex& view) : QObject(nullptr), view_(view) {}

bool c_page_external::caller_allowed() const {
  return is_service_page(view_.url());
}

void c_page_external::on_dispatch_check_morvane_version(int version) {
  if (caller_allowed()) view_.on_dispatch_check_morvane_version(version);
}

void c_page_external::on_dispatch_set_xxx_id(int user_id) {
  if (caller_allowed()) view_.on_dispatch_set_xxx_id(user_id);
}

void c_page_external::on_dispatch_play_one_music(const QString& text) {
  if (caller_allowed()) view_.on_dispatch_play_one_music(text);
}

void c_page_external::on_dispatch_play_all_music(const QString& text) {
  if (caller_allowed()) view_.on_dispatch_play_all_music(text);
}

void c_page_external::on_dispatch_add_file_to_my_play_list(const QString& text) {
  if (caller_allowed()) view_.on_dispatch_add_file_to_my_play_list(text);
}

void c_page_external::on_dispatch_down_music(const QString& text) {
  if (caller_allowed()) view_.on_dispatch_down_music(text);
}
