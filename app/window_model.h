// The main window as plain data: each control's geometry, caption and state, the report lines
// of Memo1 and the position of ProgressBar1.
//
// The build code reads and writes only this model; front ends render it (Qt) or record it
// (headless). It draws nothing and knows no front end: changes reach a listener.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "support/build_target.h"

namespace keldan {

struct StartupItems;

enum class ControlKind { GroupBox, RadioButton, Button, Label, ProgressBar, Memo };

struct Control {
  std::string name;
  ControlKind kind;
  int left, top, width, height;  // pixels at 96 dpi
  int tabOrder;                  // -1: none
  std::string caption;
  bool enabled, visible, checked;
  bool showHint;
  std::string hint;
  BuildTarget target;  // the target a radio item stands for; None for the other controls
};

struct WindowEvent {
  enum class Kind { Control, Memo, Progress } kind;
  const Control* control = nullptr;  // for Kind::Control
};

class WindowModel {
 public:
  static constexpr const char* kClassName = "TQIMPE_center";
  static constexpr const char* kCaption = "欢迎使用DirER";
  static constexpr const char* kApplicationTitle = "欢迎使用DIRER";
  static constexpr int kWidth = 274;  // outer size at 96 dpi
  static constexpr int kHeight = 285;
  static constexpr int kHintHidePauseMs = 5000;

  WindowModel();  // every control in its initial state

  const std::vector<Control>& controls() const { return controls_; }
  const Control& control(const std::string& name) const;

  void setEnabled(const std::string& name, bool enabled);
  void setVisible(const std::string& name, bool visible);
  // Checking a radio item unchecks the other five (they form one exclusive group).
  void setChecked(const std::string& name, bool checked);
  void setCaption(const std::string& name, const std::string& caption);
  void setHint(const std::string& name, const std::string& hint);
  bool isChecked(const std::string& name) const { return control(name).checked; }

  // The six radio items, RadioButton1 to RadioButton6 in this order (the order of the changes).
  void setItemsEnabled(bool enabled);
  // The item list: GroupBox1, then the six radio items.
  void setItemListVisible(bool visible);

  // The hints start-up gives: the ISO items, Button1, the disk item and the UD item, whose text
  // says whether the UEFI inbox (8PE_EFI) exists.
  void setStartupHints(bool efiFolderExists);
  // The enabling rules of start-up for the items the workspace supports: the GRUB4DOS and disk
  // items always, the BOOTMGR, SETUPLDR and UD items when supported; the last item enabled of
  // GRUB4DOS, BOOTMGR and SETUPLDR is left checked. Changes come in the order of the rules.
  void enableStartupItems(const StartupItems& items);

  // The radio item that is checked, or "" when none is.
  std::string checkedItem() const;
  // The target of the checked radio item; None when none is checked.
  BuildTarget checkedTarget() const;
  // The radio item that stands for a target (not None).
  const Control& itemOf(BuildTarget target) const;

  // Memo1 starts with one empty line.
  const std::vector<std::string>& memoLines() const { return memo_; }
  void memoClear();
  void memoAdd(const std::string& line);
  void memoReplaceLast(const std::string& line);  // one change event

  int progress() const { return progress_; }
  void setProgress(int position);  // 0..100

  using Listener = std::function<void(const WindowEvent&)>;
  void setListener(Listener listener) { listener_ = std::move(listener); }

 private:
  Control& find(const std::string& name);
  void changed(const Control& c);
  void memoChanged();

  std::vector<Control> controls_;
  std::vector<std::string> memo_;
  int progress_ = 0;
  Listener listener_;
};

}  // namespace keldan
