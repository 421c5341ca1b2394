// The transcript of a headless run: one JSON object per line (JSON Lines, UTF-8).
//
// The *Event functions build the exact line of each event (without the line end); Transcript
// writes lines to a stream, one whole line at a time, from any thread. It decides nothing about
// when an event happens; the headless front end does.
#pragma once
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/window_model.h"
#include "support/process_runner.h"

namespace keldan {

std::string messageEvent(const std::string& caption, const std::string& text);
std::string questionEvent(const std::string& caption, const std::string& text, unsigned style,
                          bool answer);
std::string controlEvent(const Control& control);
std::string memoEvent(const std::vector<std::string>& lines);
std::string progressEvent(int position);
std::string runEvent(const ProcessRecord& record);
std::string minimiseEvent();
std::string closeEvent();
std::string endEvent();
std::string errorEvent(const std::string& text);
std::string noteEvent(const std::string& text);

// The style as the transcript writes it: "0x2124", "0x24".
std::string styleText(unsigned style);

class Transcript {
 public:
  explicit Transcript(std::ostream* out = nullptr) : out_(out) {}  // nullptr: writes nothing
  void write(const std::string& line);  // appends "\n" and flushes; thread-safe

 private:
  std::ostream* out_;
  std::mutex mutex_;
};

}  // namespace keldan
