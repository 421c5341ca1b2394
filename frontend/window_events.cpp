// windowEvents: the three window events as guarded calls into the form.
#include "frontend/window_events.h"

#include "app/main_form.h"

namespace keldan {

WindowEvents windowEvents(MainForm& form, const BuildSteps& steps, HandlerGuard guard) {
  WindowEvents events;
  events.confirm = [guard, &form, steps] { guard([&form, &steps] { Button1Click(form, steps); }); };
  events.exitItem = [guard, &form] { guard([&form] { form.RadioButton4Click(); }); };
  events.closeRequest = [guard, &form] {
    guard([&form] {
      form.setCloseExitCode(0);
      form.close();
    });
  };
  return events;
}

}  // namespace keldan
