// The texts a headless run shows on the terminal: the live status line, elapsed times, sizes, the
// echo of dialogs, the question prompt and its reply, and the one result line at the end. Pure
// functions; terminal_view.h decides when they are written.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/run_story.h"
#include "support/tool_report.h"

namespace keldan {

// What a run made: a file and its size in bytes.
struct RunOutput {
  std::string path;
  uint64_t size = 0;
};

// "0:07", "1:23", "12:05", "1:02:03" (whole seconds, rounded down).
std::string elapsedText(double seconds);

// "512 bytes", "18.0 KiB", "312.4 MiB", "4.2 GiB".
std::string sizeText(uint64_t bytes);

// The bytes a tool reported, as wimlib-imagex shows them: "52 MiB of 176 MiB (29%)"; KiB when
// the total is under one MiB.
std::string bytesText(const ToolProgress& progress);

// The columns a text takes on a terminal (East Asian wide characters take two).
size_t displayWidth(const std::string& utf8);

// What the status line shows.
struct StatusFigures {
  std::string stage;                  // Label1 as shown ("" when hidden)
  bool barShown = false;              // ProgressBar1 shown
  int percent = 0;                    // its position
  std::optional<ToolProgress> bytes;  // the running tool's own figure, when it reports one
  double seconds = 0;                 // since the run started
};

// The stage text, then, when the bar is shown, the bar of `barWidth` cells with its percent
// (or, when the tool reports bytes, the bar of those with bytesText), then the elapsed time:
// "正在创建ISO文件... [########------------]  40%  1:23",
// "正在创建MYCD\AXPE\03PE.WIM... [#####---------------] 52 MiB of 176 MiB (29%)  0:03".
// When the line would not fit into `columns` (0: unknown, nothing dropped), the stage text goes
// first, then the bar, then the byte counts: the percent and the time stay.
std::string statusLine(const StatusFigures& figures, int columns = 0, int barWidth = 20);

// The plain line that a run whose standard error is not a terminal prints now and then while a
// tool reports bytes: the stage, the bytes, the time ("正在创建ISO文件... 52 MiB of 176 MiB
// (29%)  0:03").
std::string plainProgressLine(const std::string& stage, const ToolProgress& progress,
                              double seconds);

// A dialog text as terminal lines: each "\r\n", "\r" or "\n" a line end.
std::string terminalText(const std::string& text);

// The echo of a plain message: "[caption] text".
std::string messageEcho(const std::string& caption, const std::string& text);
// The echo of an answered question: "[caption] text -> yes (from --answers)".
std::string questionEcho(const std::string& caption, const std::string& text, bool answer,
                         const std::string& how);

// The question as asked on the terminal: caption, text, then "[y/N] " or "[Y/n] " with the
// default in capitals.
std::string questionPrompt(const std::string& caption, const std::string& text, bool defaultYes);
// The reply to the prompt: "" gives the default; y, yes, 是 yes; n, no, 否 no (ASCII letters in
// any case, blanks around ignored); anything else nothing (ask again).
std::optional<bool> parseReply(const std::string& reply, bool defaultYes);

// The last line of a run that left its message loop: the images made, or the hand-off, and the
// time taken, then what the story adds: the captures, what changed for good, what the restore
// kept. handoff: the hand-off's command line, "" when none was made.
// "keldan: made /ws/Mini_DirER.ISO (5.5 MiB) in 1:23; 03PE.WIM captured, NT6X.WIM reused;
// for good: the UEFI files of 8PE_EFI moved into place".
std::string endResultLine(const std::vector<RunOutput>& outputs, const std::string& handoff,
                          double seconds, const RunStory& story = {});
// The last line of a run that closed (the exit item, a failed check, a declined question, an
// error, a signal): why, that nothing was built (or which images its captures made before) and
// that the workspace was put back, then what changed for good and what the restore kept.
// "keldan: closed after 0:02: the question X was declined; nothing was built and the workspace
// was put back; for good: ...".
std::string closeResultLine(double seconds, const RunStory& story = {});
// "; log: FILE", which a failure's line ends with.
std::string logPointer(const std::string& logFile);
// "keldan: 2 of the 4 answers of --answers were not used: n,y".
std::string unusedAnswersLine(const std::vector<bool>& unused, size_t given);

}  // namespace keldan
