// The main window's controls as data: the initial table and the state changes that notify the
// listener. It draws nothing; front ends render or record it.
#include "app/window_model.h"

#include "app/startup_checks.h"

#include <stdexcept>

namespace keldan {

namespace {

// Keeps one table of controls, filled in the constructor and neither grown nor shrunk by the
// methods here, so references and event pointers into it survive state changes. The setters that
// notify look a control up by name, return early when the value is already there, and otherwise
// store it before calling the listener, which therefore reads the new state. The group and
// start-up methods are sequences of such setters, so one call can send several events.
Control makeControl(const char* name, ControlKind kind, int left, int top, int width, int height,
                    int tabOrder, const char* caption, bool enabled, bool visible, bool checked,
                    bool showHint, BuildTarget target = BuildTarget::None) {
  return Control{name,    kind,    left,    top,     width,    height,        tabOrder,
                 caption, enabled, visible, checked, showHint, std::string(), target};
}

bool isRadio(const Control& c) { return c.kind == ControlKind::RadioButton; }

// The group setters send their events in this order, which differs from the table's 1, 2, 5, 3, 6,
// 4.
const char* const kItemNames[] = {"RadioButton1", "RadioButton2", "RadioButton3",
                                  "RadioButton4", "RadioButton5", "RadioButton6"};

}  // namespace

WindowModel::WindowModel() : memo_{std::string()} {
  using K = ControlKind;
  // Of the radio items only RadioButton4 starts enabled and checked. Label1, ProgressBar1 and
  // Memo1 start hidden; they overlap Button1 or the item list.
  controls_ = {
      makeControl("GroupBox1", K::GroupBox, 16, 16, 233, 185, 5, "请选择一个项目", true, true,
                  false, false),
      makeControl("RadioButton1", K::RadioButton, 40, 41, 180, 25, 0, "制作BOOTMGR 引导的ISO",
                  false, true, false, true, BuildTarget::BootmgrIso),
      makeControl("RadioButton2", K::RadioButton, 40, 66, 180, 25, 1, "制作GRUB4DOS引导的ISO",
                  false, true, false, true, BuildTarget::Grub4dosIso),
      makeControl("RadioButton5", K::RadioButton, 40, 91, 180, 25, 2, "制作SETUPLDR引导的ISO",
                  false, true, false, false, BuildTarget::SetupldrIso),
      makeControl("RadioButton3", K::RadioButton, 40, 116, 180, 25, 3, "安装到硬盘或USB移动盘",
                  false, true, false, true, BuildTarget::DiskInstall),
      makeControl("RadioButton6", K::RadioButton, 40, 141, 180, 25, 7, "制作UD盘（启动区隐藏）",
                  false, true, false, true, BuildTarget::UdDisk),
      makeControl("RadioButton4", K::RadioButton, 40, 166, 180, 25, 4, "退   出", true, true, true,
                  false, BuildTarget::Exit),
      makeControl("Button1", K::Button, 40, 213, 177, 25, 6, "确认", true, true, false, true),
      makeControl("Label1", K::Label, 18, 213, 230, 22, -1, "", false, false, false, false),
      makeControl("ProgressBar1", K::ProgressBar, 18, 232, 228, 10, 8, "", true, false, false,
                  false),
      makeControl("Memo1", K::Memo, 1, 1, 256, 193, 9, "", true, false, false, false),
  };
}

const Control& WindowModel::control(const std::string& name) const {
  for (const Control& c : controls_)
    if (c.name == name) return c;
  throw std::invalid_argument("no control named " + name);
}

Control& WindowModel::find(const std::string& name) {
  // The cast only removes the const that control() added. An unknown name throws here, before a
  // setter has changed anything.
  return const_cast<Control&>(static_cast<const WindowModel&>(*this).control(name));
}

void WindowModel::changed(const Control& c) {
  // Calling an empty std::function throws, so a model without a listener skips the event. The
  // pointer leads into controls_, not to a copy.
  if (listener_) listener_(WindowEvent{WindowEvent::Kind::Control, &c});
}

void WindowModel::memoChanged() {
  if (listener_) listener_(WindowEvent{WindowEvent::Kind::Memo, nullptr});
}

void WindowModel::setEnabled(const std::string& name, bool enabled) {
  Control& c = find(name);
  if (c.enabled == enabled) return;
  c.enabled = enabled;
  changed(c);
}

void WindowModel::setVisible(const std::string& name, bool visible) {
  Control& c = find(name);
  if (c.visible == visible) return;
  c.visible = visible;
  changed(c);
}

void WindowModel::setChecked(const std::string& name, bool checked) {
  Control& target = find(name);
  // The old item is unchecked first, so the listener is not shown two checked items. On a new
  // model, checking RadioButton2 sends RadioButton4 unchecked, then RadioButton2 checked.
  // Unchecking the checked item leaves none checked.
  if (checked && isRadio(target)) {
    for (Control& other : controls_) {
      if (&other == &target || !isRadio(other) || !other.checked) continue;
      other.checked = false;
      changed(other);
    }
  }
  if (target.checked == checked) return;
  target.checked = checked;
  changed(target);
}

void WindowModel::setCaption(const std::string& name, const std::string& caption) {
  Control& c = find(name);
  if (c.caption == caption) return;
  c.caption = caption;
  changed(c);
}

void WindowModel::setHint(const std::string& name, const std::string& hint) {
  find(name).hint = hint;  // hints are not part of the recorded state
}

std::string WindowModel::checkedItem() const {
  for (const Control& c : controls_)
    if (isRadio(c) && c.checked) return c.name;
  return std::string();
}

// RadioButton4 and RadioButton5 get no text, matching their showHint of false. setHint sends no
// event, so the listener is not told.
void WindowModel::setStartupHints(bool efiFolderExists) {
  // The window keeps each hint on screen for kHintHidePauseMs (5000 ms).
  setHint("RadioButton1", kIsoHint);
  setHint("Button1", kButton1Hint);
  setHint("RadioButton3", kDiskHint);
  setHint("RadioButton6", udHint(efiFolderExists));
  setHint("RadioButton2", kIsoHint);
}

// Each check displaces the one before. With bootmgrIso and setupldrIso both set, the mark moves
// from RadioButton2 to RadioButton1 and ends on RadioButton5, each move sending an uncheck and a
// check.
void WindowModel::enableStartupItems(const StartupItems& items) {
  setEnabled("RadioButton3", true);
  setEnabled("RadioButton2", true);
  setChecked("RadioButton2", true);
  if (items.bootmgrIso) {
    setEnabled("RadioButton1", true);
    setChecked("RadioButton1", true);
  }
  if (items.setupldrIso) {
    setEnabled("RadioButton5", true);
    setChecked("RadioButton5", true);
  }
  if (items.udDisk) setEnabled("RadioButton6", true);
}

// Passing true enables all six, including items that enableStartupItems left disabled; the check
// marks stay as they are.
void WindowModel::setItemsEnabled(bool enabled) {
  for (const char* name : kItemNames) setEnabled(name, enabled);
}

void WindowModel::setItemListVisible(bool visible) {
  setVisible("GroupBox1", visible);
  for (const char* name : kItemNames) setVisible(name, visible);
}

BuildTarget WindowModel::checkedTarget() const {
  for (const Control& c : controls_)
    if (isRadio(c) && c.checked) return c.target;
  return BuildTarget::None;
}

// Each radio item in the table has its own target and none has None, so asking for None throws.
const Control& WindowModel::itemOf(BuildTarget target) const {
  for (const Control& c : controls_)
    if (isRadio(c) && c.target == target) return c;
  throw std::invalid_argument("no radio item for the target " + wordOf(target));
}

// Leaves no lines at all, unlike the single empty line of a new model.
void WindowModel::memoClear() {
  memo_.clear();
  memoChanged();
}

void WindowModel::memoAdd(const std::string& line) {
  memo_.push_back(line);
  memoChanged();
}

void WindowModel::memoReplaceLast(const std::string& line) {
  // back() on an empty vector is undefined, so after memoClear the line is added instead.
  if (memo_.empty())
    memo_.push_back(line);
  else
    memo_.back() = line;
  memoChanged();
}

void WindowModel::setProgress(int position) {
  if (position < 0) position = 0;
  if (position > 100) position = 100;
  // Compared after clamping: at 100, a call with 150 becomes 100 and sends no event.
  if (position == progress_) return;
  progress_ = position;
  if (listener_) listener_(WindowEvent{WindowEvent::Kind::Progress, nullptr});
}

}  // namespace keldan
