// oscdimg's whole job: the source folder, the boot entries and the options of a parsed command
// line become one ISO image file at the target.
#pragma once
#include <string>

#include "tools/oscdimg/oscdimg_args.h"

namespace keldan::tools {

// False with a one-line reason; then nothing is left at the target.
bool masterImage(const MasterRequest& request, std::string& error);

}  // namespace keldan::tools
