// runGuarded: EndOfRun passes its exit code; any other error is reported, then closed.
#include "frontend/guarded_run.h"

#include <exception>
#include <string>

#include "app/main_form.h"

namespace keldan {

namespace {

int closeAfterError(FrontEnd& frontEnd, MainForm* form, const std::string& what) {
  if (!form) {
    frontEnd.error(what);
    return 1;
  }
  try {
    form->fail(what);  // reports, then closes through the restore
  } catch (const EndOfRun& end) {
    return end.exitCode;
  } catch (...) {
  }
  return 1;
}

}  // namespace

std::optional<int> runGuarded(FrontEnd& frontEnd, MainForm* form,
                              const std::function<void()>& body) {
  std::string what;
  try {
    body();
    return std::nullopt;
  } catch (const EndOfRun& end) {
    return end.exitCode;
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
    what = "unknown error";
  }
  return closeAfterError(frontEnd, form, what);
}

}  // namespace keldan
