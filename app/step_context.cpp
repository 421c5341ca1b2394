// StepContext::unpackOrFail.
#include "app/step_context.h"

namespace keldan {

// Tries the catalogue once; on false, both arguments go into ui.fail's text.
void StepContext::unpackOrFail(const std::string& name, const std::string& target) const {
  if (!tools.unpackResource(name, target)) ui.fail(unpackFailureText(name, target));
}

}  // namespace keldan
