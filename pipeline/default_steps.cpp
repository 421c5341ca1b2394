// The real build steps of this executable. Each module adds its step here once it exists.
#include "pipeline/build_steps.h"

namespace keldan {

BuildSteps defaultBuildSteps() {
  BuildSteps steps;
  return steps;
}

}  // namespace keldan
