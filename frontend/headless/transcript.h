// The transcript of a headless run: one JSON object per line (JSON Lines, UTF-8).
//
// The *Event functions build the exact line of each event (without the line end); Transcript
// stamps each line with "t" (seconds since the run started) and writes it to a stream, one whole
// line at a time, from any thread. It decides nothing about when an event happens; the headless
// front end does.
#pragma once
#include <functional>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/window_model.h"
#include "frontend/headless/terminal_text.h"
#include "support/process_runner.h"
#include "support/tool_report.h"

namespace keldan {

std::string messageEvent(const std::string& caption, const std::string& text);
std::string questionEvent(const std::string& caption, const std::string& text, unsigned style,
                          bool answer);
std::string controlEvent(const Control& control);
std::string memoEvent(const std::vector<std::string>& lines);
std::string progressEvent(int position);
// The bytes the running tool reports: {"event":"bytes","done":D,"total":T}.
std::string bytesEvent(const ToolProgress& progress);
// With "capture":"captured|updated|reused" when the tool reported what its capture did.
std::string runEvent(const ProcessRecord& record);
std::string minimiseEvent();
// notPutBack: "" when the restore put the workspace back; otherwise what it kept ("kept").
std::string closeEvent(const std::string& notPutBack = "");
// outputs: the images the run made; handoffs: the hand-off command lines it ran, in order.
std::string endEvent(const std::vector<RunOutput>& outputs = {},
                     const std::vector<std::string>& handoffs = {});
std::string errorEvent(const std::string& text);
std::string noteEvent(const std::string& text);

// The line with "t" (seconds, three decimals) put right after its "event" member.
std::string withTime(const std::string& line, double seconds);

// The style as the transcript writes it: "0x2124", "0x24".
std::string styleText(unsigned style);

class Transcript {
 public:
  using Clock = std::function<double()>;  // seconds since the run started
  // out nullptr: writes nothing; clock nullptr: lines are written without "t".
  explicit Transcript(std::ostream* out = nullptr, Clock clock = nullptr)
      : out_(out), clock_(std::move(clock)) {}
  void write(const std::string& line);  // stamps, appends "\n" and flushes; thread-safe

 private:
  std::ostream* out_;
  Clock clock_;
  std::mutex mutex_;
};

}  // namespace keldan
