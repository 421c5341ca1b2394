// The parts of a run's story and their texts (see run_story.h).
#include "support/run_story.h"

#include <cstdio>

#include "support/byte_units.h"

namespace keldan {

namespace {

// The first line of a dialog text that holds anything ("\r" and "\n" end lines).
std::string firstLine(const std::string& text) {
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find_first_of("\r\n", start);
    // Without a further line end the count is npos, which takes the rest of the text. For
    // "\r\nStop?\r\nMore" two empty lines are passed over and "Stop?" is returned, with any
    // leading blanks kept.
    const std::string line = text.substr(start, end == std::string::npos ? end : end - start);
    if (line.find_first_not_of(" \t") != std::string::npos) return line;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return std::string();
}

// Bytes in MiB with one decimal: "1.2".
std::string oneDecimalMiB(uint64_t bytes) {
  char text[32];
  // For example, 1572864 bytes give "1.5".
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(bytes) / kMiB);
  return text;
}

}  // namespace

void RunStory::add(StoryPart part, const std::string& text) {
  switch (part) {
    case StoryPart::Capture:
      captures.push_back(text);
      break;
    case StoryPart::Lasting:
      lasting.push_back(text);
      break;
    case StoryPart::Kept:
      kept.push_back(text);
      break;
  }
}

std::string captureStoryText(const std::string& imageName, const CaptureOutcome& outcome) {
  std::string text = imageName + " " + captureKindWord(outcome.kind);
  // Only an updated image gets the counts in brackets, as in "(1 file, 1.5 MB compressed)"; for
  // other kinds the text ends after the kind word.
  if (outcome.kind == CaptureKind::Updated)
    text += " (" + std::to_string(outcome.files) + (outcome.files == 1 ? " file, " : " files, ") +
            oneDecimalMiB(outcome.bytes) + " MB compressed)";
  return text;
}

// Declined, CheckFailed and Error cut the detail to its first non-blank line, since a dialog text
// may have several; Signal and Refused use it whole. An unknown cause gives "", which callers must
// expect.
std::string closeReasonText(const CloseCause& cause) {
  switch (cause.kind) {
    case CloseCause::Kind::Unknown:
      return "";
    case CloseCause::Kind::ExitItem:
      return "the exit item was chosen";
    case CloseCause::Kind::Declined:
      return "the question " + firstLine(cause.detail) + " was declined";
    case CloseCause::Kind::CheckFailed:
      return "the check failed: " + firstLine(cause.detail);
    case CloseCause::Kind::Error:
      return "an error: " + firstLine(cause.detail);
    case CloseCause::Kind::Signal:
      return "ended by " + cause.detail;
    case CloseCause::Kind::Refused:
      return cause.detail;
  }
  return "";
}

// The codes follow the shell convention of 128 plus the signal number: 129 is SIGHUP (1), 130
// SIGINT (2) and 143 SIGTERM (15). On Windows the first two stand for console events.
std::string stopSignalName(int exitCode) {
  switch (exitCode) {
#ifdef _WIN32
    case 129:
      return "the console closing, a log-off or a shut-down";
    case 130:
      return "Ctrl+C";
#else
    case 129:
      return "SIGHUP";
    case 130:
      return "SIGINT";
    case 143:
      return "SIGTERM";
#endif
  }
  // Any code without a case ends here, on Windows also 143, so the result is never empty.
  return "a stop request (exit code " + std::to_string(exitCode) + ")";
}

}  // namespace keldan
