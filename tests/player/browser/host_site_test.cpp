// The host's decisions for embedded pages against the bundled service: the recorded
// current page, which pages may open windows, alerts and confirms as the program's
// boxes, the refused keys and the editing-only context menu.
#include <QMenu>
#include <QTest>

#include "browser/edit_menu.h"
#include "browser_fixture.h"

namespace {

using host_site = browser_fixture;

std::vector<c_html_view_ex*> popups_of(c_html_view_ex& view) {
  std::vector<c_html_view_ex*> found;
  for (auto* child : view.findChildren<c_html_view_ex*>(Qt::FindDirectChildrenOnly)) {
    found.push_back(child);
  }
  return found;
}

TEST_F(host_site, records_the_page_lower_cased_without_the_tool_base) {
  EXPECT_EQ(view_->current_page(), "");
  open("/web_client/music_list.aspx?V_Play=Short_Bell.mp3");
  EXPECT_EQ(view_->current_page(), "web_client/music_list.aspx?v_play=short_bell.mp3");
  EXPECT_EQ(view_->popup_pages(),
            (std::vector<std::string>{"web/Reg/Register.aspx", "comm/user_login_in.aspx"}));

  struct {
    std::string address;
    std::string recorded;
    bool may_open_windows;
  } pages[] = {
      {address("/COMM/User_Login_In.aspx?x=1"), "comm/user_login_in.aspx?x=1", true},
      {address("/web/Reg/Register.aspx"), "web/reg/register.aspx", true},
      {"http://elsewhere.example/comm/user_login_in.aspx",
       "http://elsewhere.example/comm/user_login_in.aspx", true},
      {address("/web_client/default.aspx"), "web_client/default.aspx", false},
      {address("/comm/find_password.aspx"), "comm/find_password.aspx", false},
  };
  for (const auto& page : pages) {
    view_->record_current_page(QUrl(QString::fromStdString(page.address)));
    EXPECT_EQ(view_->current_page(), page.recorded);
    EXPECT_EQ(view_->new_window_allowed(), page.may_open_windows) << page.address;
  }
}

TEST_F(host_site, navigates_to_full_addresses_and_to_ones_relative_to_the_page_shown) {
  QSignalSpy finished(view_.get(), &QWebEngineView::loadFinished);
  view_->navigate(address("/web_client/music_list.aspx"));
  ASSERT_TRUE(wait_until([&] { return finished.size() == 1; }, 30000));
  view_->navigate("/web_client/content/album_detail.aspx?id=2&vcmd=1");
  ASSERT_TRUE(wait_until([&] { return finished.size() == 2; }, 30000));
  EXPECT_EQ(view_->url().toString().toStdString(),
            address("/web_client/content/album_detail.aspx?id=2&vcmd=1"));
  EXPECT_EQ(run("document.getElementById('album').textContent").toString(),
            QString("Hill Songs 山之歌"));
  EXPECT_TRUE(run("document.getElementById('comments') !== null").toBool());
}

TEST_F(host_site, the_login_and_registration_pages_open_popups) {
  open("/comm/user_login_in.aspx");
  run("document.getElementById('forgot').click()");
  ASSERT_TRUE(wait_until([&] { return popups_of(*view_).size() == 1; }, 20000));
  c_html_view_ex* popup = popups_of(*view_)[0];
  ASSERT_TRUE(wait_until([&] { return popup->url().path() == "/comm/find_password.aspx"; }, 20000));
  EXPECT_TRUE(popup->isWindow());
  EXPECT_TRUE(popup->isVisible());
  // The page closes its own window.
  ASSERT_TRUE(wait_until(
      [&] { return run(*popup, "document.getElementById('close') !== null").toBool(); }, 20000));
  QSignalSpy gone(popup, &QObject::destroyed);
  run(*popup, "document.getElementById('close').click()");
  ASSERT_TRUE(wait_until([&] { return !gone.isEmpty(); }, 20000));

  open("/web/Reg/Register.aspx");
  run("document.getElementById('terms').click()");
  ASSERT_TRUE(wait_until([&] { return popups_of(*view_).size() == 1; }, 20000));
  EXPECT_TRUE(wait_until(
      [&] { return popups_of(*view_)[0]->url().path() == "/web/Reg/agreement.aspx"; }, 20000));
}

TEST_F(host_site, other_pages_cannot_open_windows) {
  for (const char* page : {"/web_client/music_list.aspx", "/comm/find_password.aspx"}) {
    open(page);
    run("window.open('/web/Reg/agreement.aspx', 'refused'); true");
    run("var link = document.createElement('a'); link.href = '/web/Reg/agreement.aspx';"
        "link.target = '_blank'; document.body.appendChild(link); link.click(); true");
  }
  // Windows are decided in the order pages ask: once the login page's own has opened,
  // any that were wrongly let through would be there too.
  open("/comm/user_login_in.aspx");
  run("document.getElementById('forgot').click()");
  ASSERT_TRUE(wait_until([&] { return !popups_of(*view_).empty(); }, 20000));
  ASSERT_EQ(popups_of(*view_).size(), 1u);
  EXPECT_TRUE(wait_until(
      [&] { return popups_of(*view_)[0]->url().path() == "/comm/find_password.aspx"; }, 20000));
}

TEST_F(host_site, alerts_and_confirms_are_the_programs_boxes_and_answer_the_script) {
  open("/web_client/message.aspx");
  box_answerer boxes(QMessageBox::Ok);
  run("document.getElementById('notice').click()");
  ASSERT_TRUE(
      wait_until([&] { return run("answer.textContent").toString() == "after notice"; }, 20000))
      << "the script goes on once the box is closed";
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, QString("您今天的下载次数已用完 No downloads left today"));
  EXPECT_EQ(boxes.boxes[0].title, QString("morvane"));
  EXPECT_EQ(boxes.boxes[0].icon, QMessageBox::Information);
  EXPECT_EQ(boxes.boxes[0].buttons, QMessageBox::Ok);

  for (auto [answer, expected] : {std::pair{QMessageBox::Cancel, "no"}, {QMessageBox::Ok, "yes"}}) {
    boxes.set_answer(answer);
    run("answer.textContent = ''; document.getElementById('question').click()");
    ASSERT_TRUE(wait_until([&] { return run("answer.textContent").toString() == expected; }, 20000))
        << expected;
    EXPECT_EQ(boxes.boxes.back().text, QString("确定要删除这个列表吗? Delete this list?"));
    EXPECT_EQ(boxes.boxes.back().buttons, QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(boxes.boxes.back().icon, QMessageBox::Information);
  }
}

TEST_F(host_site, refresh_and_ctrl_keys_never_reach_the_page_and_typing_does) {
  open("/comm/user_login_in.aspx");
  run("window.keys = []; document.addEventListener('keydown', function (e) {"
      "  window.keys.push((e.ctrlKey ? 'ctrl+' : '') + e.key); }, true);"
      "document.getElementById('v_user_name').focus(); true");
  view_->setFocus();
  QWidget* keys = view_->focusProxy();
  ASSERT_NE(keys, nullptr);
  QSignalSpy started(view_.get(), &QWebEngineView::loadStarted);

  QTest::keyClick(keys, Qt::Key_F5);
  QTest::keyClick(keys, Qt::Key_R, Qt::ControlModifier);
  QTest::keyClick(keys, Qt::Key_N, Qt::ControlModifier);
  QTest::keyClick(keys, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(keys, "demo");
  QTest::keyClick(keys, Qt::Key_Tab);
  QTest::keyClicks(keys, "pw");

  ASSERT_TRUE(wait_until(
      [&] { return run("document.getElementById('v_password').value").toString() == "pw"; },
      20000));
  EXPECT_EQ(run("document.getElementById('v_user_name').value").toString(), "demo");
  EXPECT_EQ(run("window.keys.join(' ')").toString(), "d e m o Tab p w");
  EXPECT_TRUE(started.isEmpty()) << "the page was reloaded";
}

// Right-clicks a place of the page and reports the menu that came up (ids, enabled).
std::vector<std::pair<int, bool>> menu_at(c_html_view_ex& view, QPoint where) {
  std::vector<std::pair<int, bool>> entries;
  bool shown = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    for (QAction* action : menu->actions()) {
      entries.emplace_back(action->data().toInt(), action->isEnabled());
    }
    shown = true;
    menu->close();
  });
  poll.start(20);
  QTest::mouseClick(view.focusProxy(), Qt::RightButton, {}, where);
  EXPECT_TRUE(wait_until([&] { return shown; }, 20000)) << "no menu came up";
  return entries;
}

TEST_F(host_site, the_context_menu_offers_only_the_editing_commands_that_apply) {
  open("/comm/user_login_in.aspx");
  const auto centre_of = [&](const QString& selector) {
    const QVariantList box =
        run("var r = document.querySelector('" + selector +
            "').getBoundingClientRect(); [r.left + r.width / 2, r.top + r.height / 2]")
            .toList();
    return QPoint(box.value(0).toInt(), box.value(1).toInt());
  };
  using entries = std::vector<std::pair<int, bool>>;

  run("var field = document.getElementById('v_user_name'); field.value = 'demo'; true");
  EXPECT_EQ(menu_at(*view_, centre_of("#v_user_name")),
            (entries{{43, false}, {16, false}, {15, false}, {26, true}, {17, false}, {31, true}}))
      << "in a text field: the six editing commands";

  EXPECT_EQ(menu_at(*view_, centre_of("h2")), (entries{{31, true}})) << "on plain text";
  EXPECT_EQ(menu_at(*view_, centre_of("#register")), (entries{{31, true}}))
      << "on a link: no link commands";

  run("getSelection().selectAllChildren(document.querySelector('h2')); true");
  EXPECT_EQ(menu_at(*view_, centre_of("h2")), (entries{{15, true}, {31, true}}))
      << "on selected text";
}

TEST_F(host_site, the_chosen_editing_command_acts_on_the_field) {
  open("/comm/user_login_in.aspx");
  const auto field_value = [&] {
    return run("document.getElementById('v_user_name').value").toString();
  };
  run("var field = document.getElementById('v_user_name'); field.value = 'demo lin';"
      "field.focus(); field.setSelectionRange(4, 8); true");
  view_->command(0);
  view_->command(edit_menu::command_delete);
  ASSERT_TRUE(wait_until([&] { return field_value() == "demo"; }, 20000)) << "delete";
  view_->command(edit_menu::command_undo);
  ASSERT_TRUE(wait_until([&] { return field_value() == "demo lin"; }, 20000)) << "undo";
  view_->command(edit_menu::command_select_all);
  EXPECT_TRUE(wait_until(
      [&] {
        return run("field.selectionStart === 0 && field.selectionEnd === field.value.length")
            .toBool();
      },
      20000))
      << "select all";
  view_->command(edit_menu::command_cut);
  EXPECT_TRUE(wait_until([&] { return field_value().isEmpty(); }, 20000)) << "cut";
}

}  // namespace
