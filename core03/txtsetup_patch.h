// The TXTSETUP.SIF edits that switch the 2003 PE to the multiprocessor HAL: a pure function over
// the file's lines (raw CP936 bytes).
//
// It does not read or write the file and does not move the multi-core files; the multi-core step
// does that.
#pragma once
#include "support/script_text.h"

namespace keldan {

// Upper-cases every line (ASCII letters only, skipping double-byte trail bytes), then applies the
// five edits in order: the processor driver after [BUSEXTENDERS.LOAD], the five hardware IDs
// under [HARDWAREIDSDATABASE], and the three HAL lines. A line counts as found only when it
// matches a whole line at index 1 or later (the first occurrence counts).
// Returns 0 when every edit was made, otherwise the number (1-5) of the first edit whose search
// line is missing; `lines` is then left partly edited and must not be saved.
int patchTxtsetupSif(ScriptLines& lines);

}  // namespace keldan
