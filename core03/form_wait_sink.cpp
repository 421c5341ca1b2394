// waitSinkFor: WaitSink callbacks bound to a main window.
#include "core03/form_wait_sink.h"

#include "app/main_form.h"
#include "platform/thread.h"

namespace keldan {

// Ties the capture wait to the main window. Every callback except sleep holds the form by
// reference, so the form must outlive the returned sink and its copies.
WaitSink waitSinkFor(MainForm& form) {
  WaitSink sink;
  sink.position = [&form] { return form.window().progress(); };
  sink.setPosition = [&form](int position) { form.window().setProgress(position); };
  sink.replaceLastLine = [&form](const std::string& line) {
    form.window().memoReplaceLast(line);
  };
  sink.pumpMessages = [&form] { form.pumpMessages(); };
  sink.sleep = [](unsigned ms) { platform::sleepMilliseconds(ms); };
  return sink;
}

}  // namespace keldan
