// The NT6X images of the UD disk: the NT6X PE is cut out of MYCD into one image (QIM_NT6X.ISO)
// or, for an external NT6X PE, two (QIM_NT6X.ISO and NT6XOUT.ISO), each made with oscdimg.
#pragma once
#include <string>

#include "support/nt6_packaging.h"

namespace keldan {

class ProcessRunner;
class ToolStore;

// What the worker needs; everything is read before the worker starts and not changed while it runs.
struct Nt6xIsoJob {
  std::string workRoot;                              // WorkRoot, trailing backslash
  Nt6Packaging modeNt6x = Nt6Packaging::Undecided;  // External: two images; otherwise one
  const ToolStore* tools = nullptr;
  const ProcessRunner* runner = nullptr;
  std::string oscdimgResource;  // "cdimagex64" or "cdimage"
};

// The worker procedure, run through startWorkerJob. It always finishes its file moves, also when
// a step fails; `error` then holds the first failure (a tool not written, an image not made) and
// the caller reports it after the wait. Only a failed oscdimg placement stops it before any move.
// Afterwards the first work tree (and for two images the second) holds the NT6X folder's parts;
// the UD follow-up moves them back into MYCD.
void buildNt6xIsoWorker(const Nt6xIsoJob& job, std::string& error);

// Puts what the worker and the sibling program left in the work trees back into MYCD\AXPE and
// starts the removal of the work trees (part of the UD follow-up).
void returnNt6xWorkTrees(const std::string& workRoot, const ProcessRunner& runner);

}  // namespace keldan
