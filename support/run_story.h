// What a run did that its last line tells: the images its captures made or kept, the changes it
// made for good, what the restore could not put back, and why a run that built nothing closed.
// The steps, the restore and the close each add their part as they learn it (StepUi::tell); the
// front end turns the story into the last line. Plain values and their texts; nothing here looks
// at the disk.
#pragma once
#include <string>
#include <vector>

#include "support/tool_report.h"

namespace keldan {

enum class StoryPart {
  Capture,  // an image a capture wrote or kept: "03PE.WIM captured", "NT6X.WIM reused"
  Lasting,  // a change made for good: "the UEFI files of 8PE_EFI moved into place"
  Kept,     // something the restore could not put back
};

struct RunStory {
  std::vector<std::string> captures;
  std::vector<std::string> lasting;
  std::vector<std::string> kept;
  std::string closeReason;  // why a run closed; "" for a build that ended normally

  void add(StoryPart part, const std::string& text);
};

// "03PE.WIM captured", "NT6X.WIM updated (12 files, 1.5 MB compressed)", "NT6X.WIM reused"
// (the megabytes: the compressed bytes written anew, in MiB with one decimal).
std::string captureStoryText(const std::string& imageName, const CaptureOutcome& outcome);

// Why a run closed.
struct CloseCause {
  enum class Kind {
    Unknown,
    ExitItem,     // the exit item (or --target=exit)
    Declined,     // a question answered No closed the run
    CheckFailed,  // a message, then the close: a check said no
    Error,        // an error (a tool that failed, an unexpected fault)
    Signal,       // a stop request from outside
    Refused,      // the target asked for is not offered
  };
  Kind kind = Kind::Unknown;
  std::string detail;  // the question, the message, the error, the signal, the refusal
};

// "the exit item was chosen", "the question NT6XCORE被过度精简！是否继续？ was declined",
// "the check failed: 发现关键文件遗失!无法继续操作！", "an error: ...", "ended by SIGINT",
// "the target bootmgr is not offered: ..."; "" for Unknown. Only the first line of a dialog's
// text is named.
std::string closeReasonText(const CloseCause& cause);

// What a stop exit code stands for: "SIGINT" (130), "SIGTERM" (143), "SIGHUP" (129); on Windows
// "Ctrl+C" (130) and "the console closing, a log-off or a shut-down" (129).
std::string stopSignalName(int exitCode);

}  // namespace keldan
