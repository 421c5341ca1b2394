// Boot-file preparation at the start of a build: the hidden-U+ boot-partition driver and BOOTMGR
// at the CD root, the in-use test of earlier ISO outputs (UD disk), and the UEFI boot files.
//
// The message texts are pure; the steps close the main window on their failures. The key-press
// stage (BOOTFIX.BIN) is a preset step, not this file's.
#pragma once
#include <string>
#include <vector>

#include "app/step_context.h"

namespace keldan {

// The boot-partition driver files of the 2003 PE were trimmed away.
extern const char* const kUPlusDriverMessage;
// The in-use message naming the image whose backup failed.
std::string inUseMessage(const std::string& imageName);

// With UPlusHidden: the NT6 boot-partition driver into the 2003 PE (or the 2003 PE's own
// checked), then BOOTMGR to the CD root for the BOOTMGR and SETUPLDR targets. Closes with the
// U+ message when a needed file is missing. Returns the driver copies it made (full paths): only
// those leave the 2003 PE again.
std::vector<std::string> prepareHiddenUPlusBootFiles(StepUi& ui, const std::string& workRoot,
                                                     bool bootmgrToCdRoot);

// UD target: backs up the eight ISO outputs; true (UdReady) when all went, otherwise the
// in-use message and close (it does not return then).
bool udInUseTest(StepUi& ui, const std::string& workRoot);

// Other targets, with 8PE_EFI present: the four UEFI moves, failures ignored. The two
// moves into the NT6 PE are made only when their target folder exists.
void placeUefiBootFiles(const std::string& workRoot);

}  // namespace keldan
