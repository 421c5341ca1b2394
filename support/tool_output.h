// The rule every capture and mastering step follows for the file its tool writes: a step counts
// only when the tool exited 0 and the file under the output's name is the one this run wrote.
//
// How the run knows: before the tool starts, the name is made free (the earlier output set aside
// as fileops.h's SetAside keeps it, so that a failure or a kill puts it back) and then found
// empty. A name that cannot be freed stops the step before its tool runs; the step names the
// file. Since nothing stood under the name when the tool started, a file there afterwards was
// written during the run, whatever tool wrote it (ours, or a vendor's that marks nothing); an
// earlier output can never pass for a new one. Times are not looked at.
//
// It does not run the tool and does not judge the file's contents: the step does (for a WIM
// image: support/wim_image.h).
#pragma once
#include <string>

#include "support/fileops.h"

namespace keldan {

struct OutputSlot {
  std::string path;  // the output's full name
  SetAside earlier;  // where the earlier output is kept while the tool runs
  bool free = false;  // the earlier output is aside and nothing stands under the name
};

// Sets the earlier output aside and checks that the name is free.
OutputSlot freeOutputName(const std::string& path);

// True when the tool's exit code is 0 and a file stands under the name of a slot that was free
// when the tool started.
bool toolOutputStands(const OutputSlot& slot, int exitCode);

// Lets the earlier output go for good once the new one stands (keepReplacement of fileops.h).
void keepNewOutput(const OutputSlot& slot);

}  // namespace keldan
