#pragma once

class c_list_ctrl_ex;

// The dialogs that keep play lists on the service, run modally for a calling list.
class i_server_list_dialogs {
 public:
  virtual ~i_server_list_dialogs() = default;
  // "管理服务器上的分类列表"
  virtual void manage(c_list_ctrl_ex& calling_list) = 0;
  // "保存列表中的全部曲目到服务器"
  virtual void save_now(c_list_ctrl_ex& calling_list) = 0;
};
