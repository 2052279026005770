#include "skin/c_button_registry.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QPointer>
#include <map>
#include <memory>

#include "common/c_config_store.h"
#include "common/config_entries.h"
#include "support/skin_test_support.h"

namespace {

int stored(int id) {
  return c_config_store::read_int(config_entries::button_state(id), -99);
}

void store(const std::map<int, int>& values) {
  for (auto [id, value] : values)
    c_config_store::write_int(config_entries::button_state(id), value);
}

class c_button_registry_test : public testing::Test {
 protected:
  // The registry is process-wide: every test gives its dialogs' buttons back.
  void TearDown() override {
    for (QDialog* dialog : {&settings_, &other_}) c_button_registry::release_buttons_of(dialog);
    ASSERT_EQ(c_button_registry::count_of(nullptr), 0);
  }

  c_button_ex* item(QDialog& owner, int id, int group) {
    return c_button_registry::create_check_item(QString::number(id), QRect(10, 10, 200, 25), id,
                                                &owner, group);
  }

  fresh_user user_;
  QDialog settings_;
  QDialog other_;
};

TEST_F(c_button_registry_test, creation_records_kind_group_parent_and_visibility) {
  c_button_ex* radio = item(settings_, 9510, 0);
  c_button_ex* ok = c_button_registry::create_default_button(
      QStringLiteral("确定"), QRect(10, 290, 87, 31), 9540, &settings_);
  c_button_ex* cancel = c_button_registry::create_second_button(
      QStringLiteral("取消"), QRect(100, 296, 74, 25), 9541, &settings_);
  EXPECT_EQ(radio->kind(), 1);
  EXPECT_EQ(ok->kind(), 2);
  EXPECT_EQ(cancel->kind(), 3);
  EXPECT_EQ(ok->geometry(), QRect(10, 290, 87, 31));
  EXPECT_EQ(ok->text(), QStringLiteral("确定"));
  for (c_button_ex* b : {radio, ok, cancel}) {
    EXPECT_EQ(b->parentWidget(), &settings_);
    EXPECT_FALSE(b->isHidden());
  }
  EXPECT_EQ(c_button_registry::count_of(&settings_), 3);
}

TEST_F(c_button_registry_test, select_in_group_clears_the_group_across_dialogs_only) {
  c_button_ex* a = item(settings_, 9510, 0);
  c_button_ex* b = item(settings_, 9511, 0);
  c_button_ex* c = item(other_, 7001, 0);     // same group number, another dialog
  c_button_ex* d = item(settings_, 9520, 1);  // another group
  c_button_ex* push = c_button_registry::create_default_button({}, QRect(), 9540, &settings_);
  for (c_button_ex* button : {a, b, c, d, push}) button->set_check(1);

  c_button_registry::select_in_group(9511);
  EXPECT_EQ(a->state().checked, 0);
  EXPECT_EQ(b->state().checked, 1);
  EXPECT_EQ(c->state().checked, 0);
  EXPECT_EQ(d->state().checked, 1);
  EXPECT_EQ(push->state().checked, 1);  // group -1 is another group too

  c_button_registry::select_in_group(7001);
  EXPECT_EQ(b->state().checked, 0);
  EXPECT_EQ(c->state().checked, 1);

  c_button_registry::select_in_group(4242);  // unknown id: nothing changes
  EXPECT_EQ(c->state().checked, 1);
  EXPECT_EQ(d->state().checked, 1);
}

TEST_F(c_button_registry_test, first_checked_id_reads_the_stored_states) {
  struct {
    std::map<int, int> stored_values;
    int first;
    int last;
    int expected;
  } rows[] = {
      {{}, 9510, 9511, 9510},                      // nothing stored: the first id
      {{{9510, 0}, {9511, 0}}, 9510, 9511, 9510},  // no 1: the first id
      {{{9510, 0}, {9511, 1}}, 9510, 9511, 9511},
      {{{9520, 1}, {9521, 1}}, 9520, 9521, 9520},  // both 1: the first wins
      {{{9530, 2}, {9531, 1}}, 9530, 9531, 9531},  // only exactly 1 counts
      {{{9531, 1}}, 9531, 9530, 0},                // first > last
      {{{9511, 1}}, 0, 9511, 0},                   // a 0 id
      {{{9511, 1}}, 9510, 0, 0},
      {{{9512, 1}}, 9510, 9512, 9512},
  };
  for (const auto& row : rows) {
    fresh_user::clear_settings();
    store(row.stored_values);
    EXPECT_EQ(c_button_registry::first_checked_id(row.first, row.last), row.expected)
        << row.first << ".." << row.last;
  }
}

TEST_F(c_button_registry_test, restore_group_selects_the_stored_or_the_first_item) {
  c_button_ex* a = item(settings_, 9510, 0);
  c_button_ex* b = item(settings_, 9511, 0);
  c_button_ex* c = item(settings_, 9520, 1);
  c_button_ex* d = item(settings_, 9521, 1);

  store({{9511, 1}});
  c_button_registry::restore_group(9510, 9511);
  c_button_registry::restore_group(9520, 9521);
  EXPECT_EQ(a->state().checked, 0);
  EXPECT_EQ(b->state().checked, 1);
  EXPECT_EQ(c->state().checked, 1);  // nothing stored: the first item
  EXPECT_EQ(d->state().checked, 0);

  c_button_registry::restore_group(9521, 9520);  // invalid range: nothing changes
  EXPECT_EQ(c->state().checked, 1);
  EXPECT_EQ(d->state().checked, 0);
}

TEST_F(c_button_registry_test, save_states_writes_every_button_of_one_owner) {
  item(settings_, 9510, 0);
  item(settings_, 9511, 0);
  c_button_ex* ok = c_button_registry::create_default_button({}, QRect(), 9540, &settings_);
  c_button_registry::create_second_button({}, QRect(), 9541, &settings_);
  item(other_, 7001, 0);
  c_button_registry::select_in_group(9511);
  ok->set_check(1);  // a push button is stored with whatever it holds
  c_button_registry::save_states(&settings_);

  EXPECT_EQ(stored(9510), 0);
  EXPECT_EQ(stored(9511), 1);
  EXPECT_EQ(stored(9540), 1);
  EXPECT_EQ(stored(9541), 0);
  EXPECT_EQ(stored(7001), -99);  // the other dialog's button is not written
  EXPECT_EQ(c_button_registry::first_checked_id(9510, 9511), 9511);
}

TEST_F(c_button_registry_test, release_buttons_of_removes_exactly_that_owners_entries) {
  QPointer<c_button_ex> a = item(settings_, 9510, 0);
  QPointer<c_button_ex> b = c_button_registry::create_default_button({}, QRect(), 9540, &settings_);
  QPointer<c_button_ex> c = item(other_, 7001, 0);
  QPointer<c_button_ex> d = item(settings_, 9511, 0);
  c_button_registry::release_buttons_of(&settings_);
  EXPECT_TRUE(a.isNull());
  EXPECT_TRUE(b.isNull());
  EXPECT_TRUE(d.isNull());
  ASSERT_FALSE(c.isNull());
  EXPECT_EQ(c_button_registry::count_of(&settings_), 0);
  EXPECT_EQ(c_button_registry::count_of(&other_), 1);
  // The survivor still works as a group member.
  c_button_registry::select_in_group(7001);
  EXPECT_EQ(c->state().checked, 1);
}

TEST_F(c_button_registry_test, a_button_destroyed_with_its_dialog_is_skipped_safely) {
  auto dialog = std::make_unique<QDialog>();
  const QDialog* gone = dialog.get();
  item(*dialog, 8001, 5);
  c_button_ex* survivor = item(settings_, 8002, 5);
  dialog.reset();  // destroys its buttons before anyone released them
  c_button_registry::select_in_group(8002);
  EXPECT_EQ(survivor->state().checked, 1);
  c_button_registry::save_states(gone);
  EXPECT_EQ(stored(8001), -99);
  c_button_registry::release_buttons_of(gone);
  EXPECT_EQ(c_button_registry::count_of(gone), 0);
}

}  // namespace
