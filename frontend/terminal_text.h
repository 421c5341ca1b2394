// The texts a headless run shows on the terminal: the live status line, elapsed times, sizes, the
// echo of dialogs, the question prompt and its reply, and the one result line at the end. Pure
// functions; terminal_view.h decides when they are written.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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

// The stage text, then, when the bar is shown, the bar of `width` cells with its percent, then
// the elapsed time: "正在创建ISO文件... [########------------]  40%  1:23".
std::string statusLine(const std::string& stage, bool barShown, int percent, double seconds,
                       int width = 20);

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
// time taken. handoff: the hand-off's command line, "" when none was made.
std::string endResultLine(const std::vector<RunOutput>& outputs, const std::string& handoff,
                          double seconds);
// The last line of a run that closed (the exit item, a failed check, an abort, an error).
// notPutBack: "" when the restore put the workspace back; otherwise what it kept and where.
std::string closeResultLine(double seconds, const std::string& notPutBack = "");

}  // namespace keldan
