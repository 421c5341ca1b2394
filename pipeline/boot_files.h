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

// One move of the UEFI inbox: the entry of 8PE_EFI and where it goes (full paths), and the
// names that tell it.
struct UefiMove {
  std::string source, target;
  std::string name;         // the entry's name in 8PE_EFI
  std::string shownTarget;  // relative to WorkRoot
};
// The moves of placeUefiBootFiles for the entries 8PE_EFI holds now, in their order. The two
// moves into the NT6 PE come only when their target folder exists.
std::vector<UefiMove> uefiMovePlan(const std::string& workRoot);
// "8PE_EFI\BOOTMGR.EFI moved to MYCD".
std::string uefiMoveText(const UefiMove& move);

// "the UEFI inbox 8PE_EFI moved into place (WINLOAD.EFI, BOOTMGR.EFI)": the moves made, in a
// run's last line.
std::string uefiStoryText(const std::vector<UefiMove>& moved);

// Other targets, with 8PE_EFI present: the UEFI moves of uefiMovePlan, failures ignored; the
// moves made (they last: the workspace keeps them).
std::vector<UefiMove> placeUefiBootFiles(const std::string& workRoot);

}  // namespace keldan
