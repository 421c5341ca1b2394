// runHeadless: wires the headless front end, the transcript file, the embedded tools and the real
// build steps around one session.
#include "frontend/headless_main.h"

#include <fstream>
#include <iostream>
#include <memory>

#include "app/main_form.h"
#include "app/startup_checks.h"
#include "frontend/headless_front_end.h"
#include "frontend/session.h"
#include "platform/instance.h"
#include "platform/paths.h"
#include "platform/stop_request.h"

namespace keldan {

int runHeadless(const Options& options) {
  std::unique_ptr<std::ofstream> file;
  if (!options.transcriptFile.empty()) {
    file =
        std::make_unique<std::ofstream>(options.transcriptFile, std::ios::binary | std::ios::trunc);
    if (!*file) {
      std::cerr << "keldan: cannot write the transcript " << options.transcriptFile << "\n";
      return 2;
    }
  }
  Transcript transcript(file.get());
  HeadlessFrontEnd frontEnd(transcript, options.answers);
  if (!platform::claimSingleInstance(WindowModel::kClassName)) {
    frontEnd.message(kSecondInstanceCaption, kSecondInstanceMessage);
    return 0;
  }
  // A signal from here on takes the close path (the restore) and its own exit code.
  platform::watchStopRequests();
  MainForm form(frontEnd, ToolStore::builtIn(), platform::executablePath());
  frontEnd.attach(form.window());
  return runSession(form, options.target, defaultBuildSteps());
}

}  // namespace keldan
