// Transcript event lines (nlohmann::ordered_json keeps "event" first) and the locked writer.
#include "frontend/headless/transcript.h"

#include <cstdio>
#include <nlohmann/json.hpp>

namespace keldan {

namespace {

using Json = nlohmann::ordered_json;

// An indent of -1 puts the whole object on one line, and JSON escapes a line break inside a string
// as \n, so one event is one line of output however many lines its text has.
std::string line(const Json& j) {
  // Non-ASCII text stays UTF-8; bytes that are not UTF-8 become U+FFFD instead of failing.
  return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The name goes in before the caller adds its own members. Insertion order is kept, so the line
// begins with "event", which withTime() relies on to find where the stamp goes.
Json event(const char* name) {
  Json j;
  j["event"] = name;
  return j;
}

}  // namespace

// "0x" plus at most eight hex digits and the terminator needs 11 bytes with a 32-bit unsigned,
// within the 16 of buf.
std::string styleText(unsigned style) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%X", style);
  return buf;
}

std::string messageEvent(const std::string& caption, const std::string& text) {
  Json j = event("message");
  j["caption"] = caption;
  j["text"] = text;
  return line(j);
}

std::string questionEvent(const std::string& caption, const std::string& text, unsigned style,
                          bool answer) {
  Json j = event("question");
  j["caption"] = caption;
  j["text"] = text;
  j["style"] = styleText(style);
  j["answer"] = answer ? "yes" : "no";
  return line(j);
}

std::string controlEvent(const Control& c) {
  Json j = event("control");
  j["name"] = c.name;
  j["enabled"] = c.enabled;
  j["visible"] = c.visible;
  j["checked"] = c.checked;
  j["caption"] = c.caption;
  return line(j);
}

std::string memoEvent(const std::vector<std::string>& lines) {
  Json j = event("memo");
  j["lines"] = lines;
  return line(j);
}

std::string progressEvent(int position) {
  Json j = event("progress");
  j["position"] = position;
  return line(j);
}

std::string bytesEvent(const ToolProgress& progress) {
  Json j = event("bytes");
  j["done"] = progress.done;
  j["total"] = progress.total;
  return line(j);
}

std::string runEvent(const ProcessRecord& r) {
  Json j = event("run");
  j["command"] = r.command;
  j["show"] = r.show;
  j["wait"] = r.waited;
  // "exit" is left out when the run was not waited for or no exit code is held, so a reader must
  // not take a missing "exit" for 0.
  if (r.waited && r.exitCode) j["exit"] = *r.exitCode;
  if (r.capture) j["capture"] = captureKindWord(r.capture->kind);
  return line(j);
}

std::string minimiseEvent() { return line(event("minimise")); }
std::string closeEvent(const std::string& notPutBack) {
  Json j = event("close");
  if (!notPutBack.empty()) j["kept"] = notPutBack;
  return line(j);
}
std::string endEvent(const std::vector<RunOutput>& outputs,
                     const std::vector<std::string>& handoffs) {
  Json j = event("end");
  // Starting from an explicit array makes a run without outputs write [] where an untouched value
  // would be null.
  j["outputs"] = Json::array();
  for (const RunOutput& o : outputs) {
    Json item;
    item["path"] = o.path;
    item["size"] = o.size;
    j["outputs"].push_back(item);
  }
  if (!handoffs.empty()) j["handoffs"] = handoffs;
  return line(j);
}

std::string errorEvent(const std::string& text) {
  Json j = event("error");
  j["text"] = text;
  return line(j);
}

std::string noteEvent(const std::string& text) {
  Json j = event("note");
  j["text"] = text;
  return line(j);
}

// The search for the closing quote starts at offset 10, just past the opening quote of the name.
// With 1.5 seconds, {"event":"memo","lines":[]} becomes {"event":"memo","t":1.500,"lines":[]}.
std::string withTime(const std::string& text, double seconds) {
  // Every line starts {"event":"NAME" and no name holds a quote.
  const size_t nameEnd = text.find('"', sizeof "{\"event\":\"" - 1);
  if (text.rfind("{\"event\":\"", 0) != 0 || nameEnd == std::string::npos) return text;
  char stamp[40];
  // The stamp brings its own leading comma and no trailing one, so it also fits an event with no
  // other member. A negative time is written as 0.000.
  std::snprintf(stamp, sizeof stamp, ",\"t\":%.3f", seconds < 0 ? 0.0 : seconds);
  return text.substr(0, nameEnd + 1) + stamp + text.substr(nameEnd + 1);
}

void Transcript::write(const std::string& text) {
  if (!out_) return;
  // The clock is read while the lock is held, so the stamps follow the order of the lines even
  // when several threads write.
  std::lock_guard<std::mutex> lock(mutex_);
  *out_ << (clock_ ? withTime(text, clock_()) : text) << '\n';
  out_->flush();
}

}  // namespace keldan
