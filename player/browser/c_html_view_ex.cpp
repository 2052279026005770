#include "browser/c_html_view_ex.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QWebEngineContextMenuRequest>
#include <QWebEngineScript>
#include <algorithm>
#include <cctype>

#include "browser/CDocHostSite.h"
#include "browser/browser_profile.h"
#include "browser/edit_menu.h"
#include "browser/i_page_bridge_host.h"
#include "common/debug_log.h"
#include "common/program_version.h"
#include "playlists/c_media_player_play_list.h"
#include "service/c_http_client.h"
#include "service/service_addresses.h"
#include "service/service_endpoints.h"

namespace {

constexpr int tool_root_entry = 4;
const char* const program_title = "morvane";
const char* const upgrade_question = "请升级 Morvane 岚屿 最新版,点确定开始升级";

std::string lower_case(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

void remove_every(std::string& text, const std::string& piece) {
  if (piece.empty()) return;
  for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at)) {
    text.erase(at, piece.size());
  }
}

bool command_enabled(int id, QWebEngineContextMenuRequest::EditFlags flags) {
  using request = QWebEngineContextMenuRequest;
  switch (id) {
    case edit_menu::command_undo:
      return flags.testFlag(request::CanUndo);
    case edit_menu::command_cut:
      return flags.testFlag(request::CanCut);
    case edit_menu::command_copy:
      return flags.testFlag(request::CanCopy);
    case edit_menu::command_paste:
      return flags.testFlag(request::CanPaste);
    case edit_menu::command_delete:
      return flags.testFlag(request::CanDelete);
    default:
      return flags.testFlag(request::CanSelectAll);
  }
}

}  // namespace

c_html_view_ex::c_html_view_ex(QWidget* parent)
    : QWebEngineView(parent),
      site_(new CDocHostSite(browser_profile(), *this)),
      popup_pages_{"web/Reg/Register.aspx", "comm/user_login_in.aspx"} {
  setPage(site_);
}

c_html_view_ex::~c_html_view_ex() = default;

void c_html_view_ex::navigate(const std::string& address) {
  load(url().resolved(QUrl(QString::fromStdString(address))));
}

void c_html_view_ex::run_script(const QString& script) {
  page()->runJavaScript(script);
}

void c_html_view_ex::when_loaded(std::function<void(bool)> done) {
  connect(this, &QWebEngineView::loadFinished, this, std::move(done));
}

void c_html_view_ex::set_discarded(bool discarded) {
  const auto state = discarded ? QWebEnginePage::LifecycleState::Discarded
                               : QWebEnginePage::LifecycleState::Active;
  if (page()->lifecycleState() != state) page()->setLifecycleState(state);
}

void c_html_view_ex::record_current_page(const QUrl& address) {
  std::string page = address.toString().toStdString();
  remove_every(page, get_service_url(tool_root_entry));
  current_page_ = lower_case(page);
}

bool c_html_view_ex::new_window_allowed() const {
  return std::any_of(popup_pages_.begin(), popup_pages_.end(), [this](const std::string& page) {
    return current_page_.find(lower_case(page)) != std::string::npos;
  });
}

c_html_view_ex* c_html_view_ex::open_popup() {
  auto* popup = new c_html_view_ex(this);
  popup->setWindowFlag(Qt::Window);
  popup->setAttribute(Qt::WA_DeleteOnClose);
  popup->resize(640, 480);
  connect(popup->page(), &QWebEnginePage::windowCloseRequested, popup, &QWidget::close);
  connect(popup->page(), &QWebEnginePage::geometryChangeRequested, popup,
          [popup](const QRect& geometry) { popup->setGeometry(geometry); });
  popup->show();
  return popup;
}

void c_html_view_ex::on_dispatch_check_morvane_version(int version) {
  if (version <= program_build) return;
  hide();
  const int answer = show_message(this, QString::fromUtf8(upgrade_question),
                                  QMessageBox::Ok | QMessageBox::Cancel);
  if (!host_) return;
  if (answer == QMessageBox::Ok) {
    host_->start_upgrade();
  } else {
    host_->exit_program();
  }
}

void c_html_view_ex::on_dispatch_set_xxx_id(int user_id) {
  if (!host_) return;
  host_->set_user_id(std::to_string(user_id));
  // The service knows the user by the page's session, whose cookies the client shares.
  host_->set_login_uuid(c_http_client().http_get_text(user_uuid_address()));
  host_->set_login_state(logged_in_state);
  host_->show_player_panel();
  if (auto* panel = host_->play_list_panel()) panel->load_lists();
}

void c_html_view_ex::on_dispatch_play_one_music(const QString& text) {
  if (auto* panel = host_ ? host_->play_list_panel() : nullptr) {
    panel->list(0).add_one(text.toStdString());
  }
}

void c_html_view_ex::on_dispatch_play_all_music(const QString& text) {
  if (auto* panel = host_ ? host_->play_list_panel() : nullptr) {
    panel->list(0).add_all(text.toStdString());
  }
}

void c_html_view_ex::on_dispatch_add_file_to_my_play_list(const QString& text) {
  on_dispatch_play_all_music(text);
}

void c_html_view_ex::on_dispatch_down_music(const QString& text) {
  if (auto* panel = host_ ? host_->play_list_panel() : nullptr) {
    panel->shown_list().request_download(text.toStdString());
  }
}

void c_html_view_ex::append_debug_info(const std::string& text) {
  debug_log(text);
}

int c_html_view_ex::show_message(QWidget* owner, const QString& text,
                                 QMessageBox::StandardButtons buttons) {
  QMessageBox box(QMessageBox::Information, QString::fromUtf8(program_title), text, buttons, owner);
  box.setTextFormat(Qt::PlainText);
  return box.exec();
}

void c_html_view_ex::command(int id) {
  switch (id) {
    case edit_menu::command_undo:
      triggerPageAction(QWebEnginePage::Undo);
      break;
    case edit_menu::command_cut:
      triggerPageAction(QWebEnginePage::Cut);
      break;
    case edit_menu::command_copy:
      triggerPageAction(QWebEnginePage::Copy);
      break;
    case edit_menu::command_paste:
      triggerPageAction(QWebEnginePage::Paste);
      break;
    case edit_menu::command_delete:
      page()->runJavaScript(QStringLiteral("document.execCommand('delete')"),
                            QWebEngineScript::ApplicationWorld);
      break;
    case edit_menu::command_select_all:
      triggerPageAction(QWebEnginePage::SelectAll);
      break;
    default:
      break;
  }
}

void c_html_view_ex::contextMenuEvent(QContextMenuEvent* event) {
  const QWebEngineContextMenuRequest* request = lastContextMenuRequest();
  const bool editable = request && request->isContentEditable();
  const bool selected = request && !request->selectedText().isEmpty();
  const auto flags = request ? request->editFlags() : QWebEngineContextMenuRequest::EditFlags();
  std::unique_ptr<QMenu> menu =
      c_menu_ex::build(edit_menu::table(), edit_menu::removed_positions(editable, selected), this);
  for (QAction* action : menu->actions()) {
    action->setEnabled(command_enabled(action->data().toInt(), flags));
  }
  QAction* chosen = menu->exec(event->globalPos());
  command(chosen ? chosen->data().toInt() : 0);
}

bool c_html_view_ex::event(QEvent* event) {
  const bool handled = QWebEngineView::event(event);
  const auto type = event->type();
  if (type == QEvent::ChildAdded || type == QEvent::ChildPolished || type == QEvent::Show) {
    watch_key_widget();
  }
  return handled;
}

void c_html_view_ex::watch_key_widget() {
  QWidget* keys = focusProxy();
  if (!keys || keys == key_widget_) return;
  keys->installEventFilter(site_);
  key_widget_ = keys;
}
