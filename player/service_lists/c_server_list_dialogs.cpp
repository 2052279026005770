#include "service_lists/c_server_list_dialogs.h"

#include "service_lists/c_dlg_play_list_on_server_save_now.h"

void c_server_list_dialogs::manage(c_list_ctrl_ex& calling_list) {
  c_dlg_play_list_on_server dialog(&calling_list, session_, &calling_list);
  if (open_page_) dialog.set_page_opener(open_page_);
  dialog.exec();
}

void c_server_list_dialogs::save_now(c_list_ctrl_ex& calling_list) {
  c_dlg_play_list_on_server_save_now dialog(&calling_list, &calling_list);
  dialog.exec();
}
