// How the NT6 PE of a build is packaged, as the NT6 packaging choice decides it.
#pragma once

namespace keldan {

enum class Nt6Packaging {
  Undecided,   // the choice has not run (or the NT6 tree has no registry to decide on)
  External,    // the NT6X folder and the program packages stay on the medium
  AllBuiltIn,  // they go inside the captured image
};

}  // namespace keldan
