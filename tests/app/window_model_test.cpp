// The main window's initial table and the change events the front ends record.
#include <gtest/gtest.h>

#include "app/window_model.h"

namespace keldan {
namespace {

// Checks the window model from outside: each test builds a fresh WindowModel, drives it through
// its setters and compares the resulting state or the events a listener recorded. The first test
// pins the starting table that the later ones lean on, above all that RadioButton4 begins as both
// the checked item and the only enabled radio item. Listeners are set after construction, so the
// recorded events come from the calls made in the test body.
struct Row {
  const char* name;
  int left, top, width, height, tab;
  const char* caption;
  bool enabled, visible, checked, hint;
};

TEST(WindowModel, InitialControlsMatchTheWindowTable) {
  const Row rows[] = {
      {"GroupBox1", 16, 16, 233, 185, 5, "请选择一个项目", true, true, false, false},
      {"RadioButton1", 40, 41, 180, 25, 0, "制作BOOTMGR 引导的ISO", false, true, false, true},
      {"RadioButton2", 40, 66, 180, 25, 1, "制作GRUB4DOS引导的ISO", false, true, false, true},
      {"RadioButton5", 40, 91, 180, 25, 2, "制作SETUPLDR引导的ISO", false, true, false, false},
      {"RadioButton3", 40, 116, 180, 25, 3, "安装到硬盘或USB移动盘", false, true, false, true},
      {"RadioButton6", 40, 141, 180, 25, 7, "制作UD盘（启动区隐藏）", false, true, false, true},
      {"RadioButton4", 40, 166, 180, 25, 4, "退   出", true, true, true, false},
      {"Button1", 40, 213, 177, 25, 6, "确认", true, true, false, true},
      {"Label1", 18, 213, 230, 22, -1, "", false, false, false, false},
      {"ProgressBar1", 18, 232, 228, 10, 8, "", true, false, false, false},
      {"Memo1", 1, 1, 256, 193, 9, "", true, false, false, false},
  };
  WindowModel w;
  // A fatal check, since the loop below indexes controls() by row number and would run past the
  // end of a shorter table.
  ASSERT_EQ(w.controls().size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& r = rows[i];
    const Control& c = w.controls()[i];
    SCOPED_TRACE(r.name);
    EXPECT_EQ(c.name, r.name);
    // The five numbers are compared as one vector, so a failure prints the whole placement of the
    // control.
    EXPECT_EQ((std::vector<int>{c.left, c.top, c.width, c.height, c.tabOrder}),
              (std::vector<int>{r.left, r.top, r.width, r.height, r.tab}));
    EXPECT_EQ(c.caption, r.caption);
    EXPECT_EQ(c.enabled, r.enabled);
    EXPECT_EQ(c.visible, r.visible);
    EXPECT_EQ(c.checked, r.checked);
    EXPECT_EQ(c.showHint, r.hint);
  }
  // The memo starts with one empty line, not with no lines.
  EXPECT_EQ(w.memoLines(), std::vector<std::string>{""});
  EXPECT_EQ(w.checkedItem(), "RadioButton4");
  EXPECT_EQ(std::string(WindowModel::kCaption), "欢迎使用DirER");
  EXPECT_EQ(std::string(WindowModel::kApplicationTitle), "欢迎使用DIRER");
  EXPECT_EQ(WindowModel::kHintHidePauseMs, 5000);
}

TEST(WindowModel, CheckingARadioItemUnchecksTheOthersAndReportsEachChange) {
  WindowModel w;
  std::vector<std::string> changes;
  w.setListener([&](const WindowEvent& e) {
    // Memo and progress events are filtered out before e.control is read.
    if (e.kind == WindowEvent::Kind::Control)
      changes.push_back(e.control->name + (e.control->checked ? "+" : "-"));
  });
  // RadioButton4 is checked at the start, so this one call gives two events: first the old item's
  // "-", then the new item's "+".
  w.setChecked("RadioButton2", true);
  w.setChecked("RadioButton5", true);
  w.setChecked("RadioButton5", true);  // no change, no event
  EXPECT_EQ(changes, (std::vector<std::string>{"RadioButton4-", "RadioButton2+", "RadioButton2-",
                                               "RadioButton5+"}));
  EXPECT_EQ(w.checkedItem(), "RadioButton5");
  w.setChecked("RadioButton5", false);
  // Unchecking the checked item selects no other one; the group is then left without a choice.
  EXPECT_EQ(w.checkedItem(), "");
}

TEST(WindowModel, RadioItemsStandForTheirTargets) {
  const std::pair<const char*, BuildTarget> rows[] = {
      {"RadioButton1", BuildTarget::BootmgrIso},  {"RadioButton2", BuildTarget::Grub4dosIso},
      {"RadioButton5", BuildTarget::SetupldrIso}, {"RadioButton3", BuildTarget::DiskInstall},
      {"RadioButton6", BuildTarget::UdDisk},      {"RadioButton4", BuildTarget::Exit},
  };
  WindowModel w;
  for (const auto& [item, target] : rows) {
    SCOPED_TRACE(item);
    EXPECT_EQ(w.itemOf(target).name, item);
    w.setChecked(item, true);
    EXPECT_EQ(w.checkedTarget(), target);
  }
  // RadioButton4 was the last row checked by the loop, so clearing it leaves nothing checked and
  // the target becomes None.
  w.setChecked("RadioButton4", false);
  EXPECT_EQ(w.checkedTarget(), BuildTarget::None);
  EXPECT_THROW(w.itemOf(BuildTarget::None), std::invalid_argument);
}

TEST(WindowModel, TheItemListChangesInItemOrder) {
  WindowModel w;
  std::vector<std::string> changes;
  w.setListener([&](const WindowEvent& e) {
    if (e.kind == WindowEvent::Kind::Control) changes.push_back(e.control->name);
  });
  w.setItemsEnabled(false);  // RadioButton4 is the only item enabled at first
  w.setItemListVisible(false);
  // One event comes from disabling and seven from hiding. The radio items follow by number, 1 to
  // 6, although the window table lists them as 1, 2, 5, 3, 6, 4.
  EXPECT_EQ(changes, (std::vector<std::string>{"RadioButton4", "GroupBox1", "RadioButton1",
                                               "RadioButton2", "RadioButton3", "RadioButton4",
                                               "RadioButton5", "RadioButton6"}));
}

TEST(WindowModel, MemoAndProgressChangesReachTheListener) {
  WindowModel w;
  int memoEvents = 0, progressEvents = 0;
  w.setListener([&](const WindowEvent& e) {
    memoEvents += e.kind == WindowEvent::Kind::Memo;
    progressEvents += e.kind == WindowEvent::Kind::Progress;
  });
  // Removes the initial empty line, which would otherwise stand before "a" in the result.
  w.memoClear();
  w.memoAdd("a");
  w.memoAdd("b");
  w.memoReplaceLast("c");
  EXPECT_EQ(w.memoLines(), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(memoEvents, 4);

  w.setProgress(40);
  w.setProgress(40);
  // Values are clamped to 0..100: 250 becomes 100 and -3 becomes 0. With the repeated 40 giving no
  // event, four calls make three events.
  w.setProgress(250);
  EXPECT_EQ(w.progress(), 100);
  w.setProgress(-3);
  EXPECT_EQ(w.progress(), 0);
  EXPECT_EQ(progressEvents, 3);
}

TEST(WindowModel, UnknownControlIsAnError) {
  WindowModel w;
  EXPECT_THROW(w.setEnabled("RadioButton7", true), std::invalid_argument);
}

}  // namespace
}  // namespace keldan
