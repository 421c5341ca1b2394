// The report of a build as the steps write it: the lines of Memo1, the position of ProgressBar1,
// the report shown in place of the item list, and the callbacks through which the wait loops drive
// both. It does not ask or show messages (StepUi does) and names no other control.
#pragma once
#include <functional>
#include <string>

#include "support/wait_loops.h"

namespace keldan {

class WindowModel;

class ReportView {
 public:
  // pump: the window's message handling (it may close the window on a stop request).
  ReportView(WindowModel& window, std::function<void()> pump);

  void clear();                       // Memo1 emptied
  void add(const std::string& line);  // one line at the end of Memo1
  void setProgress(int position);     // 0..100
  void showInPlaceOfItems();          // Memo1 shown, the item list hidden
  WaitSink waitSink();                // bar, last report line, messages, sleep

 private:
  WindowModel& window_;
  std::function<void()> pump_;
};

}  // namespace keldan
