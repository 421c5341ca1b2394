// The media-output stage, the tail of Button1Click: the SETUPLDR image, the NT6X images of the UD
// disk, the hand-off to the sibling setup program MORVANT.EXE and the UD follow-up.
#pragma once

namespace keldan {

class MainForm;

struct MediaOutputTimings {
  // How long the UD follow-up waits for the sibling program to remove the scratch folder.
  unsigned scratchWaitSeconds = 600;
};

// The whole stage; it ends the run (form.endRun()) or closes the window on a failure.
void mediaOutput(MainForm& form);
void mediaOutput(MainForm& form, const MediaOutputTimings& timings);

}  // namespace keldan
