#include "service_lists/c_dlg_play_list_on_server_new.h"

#include <QLabel>

c_dlg_play_list_on_server_new::c_dlg_play_list_on_server_new(QWidget* parent)
    : c_dialog_base_normal(parent),
      edit_(new QLineEdit(this)),
      ok_(new c_button_ex(c_button_ex::default_push, QStringLiteral("确定"), QRect(148, 94, 70, 24),
                          id_ok, this)),
      cancel_(new c_button_ex(c_button_ex::second_push, QStringLiteral("取消"),
                              QRect(226, 94, 70, 24), id_cancel, this)) {
  setWindowTitle(QStringLiteral("分类列表的名称"));
  setFixedSize(310, 130);
  auto* label = new QLabel(QStringLiteral("播放列表名字:"), this);
  label->setGeometry(14, 40, 282, 18);
  edit_->setGeometry(14, 60, 282, 22);
  connect(ok_, &QAbstractButton::clicked, this,
          &c_dlg_play_list_on_server_new::take_name_and_accept);
  connect(cancel_, &QAbstractButton::clicked, this, &QDialog::reject);
}

void c_dlg_play_list_on_server_new::set_name(const std::string& name) {
  name_ = name;
  edit_->setText(QString::fromStdString(name));
}

c_button_ex* c_dlg_play_list_on_server_new::button(int id) const {
  if (id == id_ok) return ok_;
  if (id == id_cancel) return cancel_;
  return nullptr;
}

void c_dlg_play_list_on_server_new::take_name_and_accept() {
  name_ = edit_->text().toStdString();
  accept();
}
