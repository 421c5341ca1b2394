// The terminal texts of a headless run.
#include "frontend/terminal_text.h"

#include <cstdio>

namespace keldan {

namespace {

// Builds strings from the arguments alone, so each function can be called in any order. Dialog
// texts pass through terminalText on their way into the echoes and the prompt, and parseReply
// reads the answer to that prompt, so both need the same defaultYes. The two result lines share
// elapsedText, and the sizes in them come from sizeText through joined.
std::string trimmedLower(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  std::string out = s.substr(b, e - b);
  // Only ASCII letters change; the bytes of UTF-8 characters are all above 'Z' or negative and
  // pass through.
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Gives, for example, "a.iso (18.0 KiB), b.iso (512 bytes)", and "" for an empty list.
std::string joined(const std::vector<RunOutput>& outputs) {
  std::string text;
  for (const RunOutput& o : outputs)
    text += (text.empty() ? "" : ", ") + o.path + " (" + sizeText(o.size) + ")";
  return text;
}

}  // namespace

std::string elapsedText(double seconds) {
  // Negative times and NaN fail the comparison and count as 0; 59.9 is cut to 59.
  const long total = seconds > 0 ? static_cast<long>(seconds) : 0;
  char buf[32];
  // 3723 seconds give 1 hour, 62 % 60 = 2 minutes and 3 seconds: "1:02:03". Below an hour the
  // minutes are not padded: 83 gives "1:23".
  if (total >= 3600)
    std::snprintf(buf, sizeof buf, "%ld:%02ld:%02ld", total / 3600, total / 60 % 60, total % 60);
  else
    std::snprintf(buf, sizeof buf, "%ld:%02ld", total / 60, total % 60);
  return buf;
}

std::string sizeText(uint64_t bytes) {
  if (bytes < 1024) return std::to_string(bytes) + " bytes";
  const char* const units[] = {"KiB", "MiB", "GiB", "TiB"};
  double value = static_cast<double>(bytes) / 1024;
  int unit = 0;
  // The bound on unit keeps the index inside the table, so sizes past 1024 TiB stay in TiB. 18432
  // bytes never enter the loop and give "18.0 KiB".
  while (value >= 1024 && unit < 3) {
    value /= 1024;
    ++unit;
  }
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f %s", value, units[unit]);
  return buf;
}

std::string statusLine(const std::string& stage, bool barShown, int percent, double seconds,
                       int width) {
  std::string line = stage;
  if (barShown) {
    // Without the limits, width - filled could go negative and ask for a huge string.
    if (percent < 0) percent = 0;
    if (percent > 100) percent = 100;
    // 40 percent of 20 cells gives 8 filled and 12 empty; the division rounds down, so the bar is
    // full only at 100.
    const int filled = percent * width / 100;
    char pct[8];
    // Padding to three digits keeps the line from shifting as the percent grows.
    std::snprintf(pct, sizeof pct, "%3d%%", percent);
    line += (line.empty() ? "[" : " [") + std::string(filled, '#') +
            std::string(width - filled, '-') + "] " + pct;
  }
  return line + (line.empty() ? "" : "  ") + elapsedText(seconds);
}

std::string terminalText(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += '\n';
      // Skips the "\n" of a pair, so that "\r\n" gives one line end; a lone "\n" takes the other
      // branch unchanged.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string messageEcho(const std::string& caption, const std::string& text) {
  return "[" + terminalText(caption) + "] " + terminalText(text);
}

std::string questionEcho(const std::string& caption, const std::string& text, bool answer,
                         const std::string& how) {
  return messageEcho(caption, text) + " -> " + (answer ? "yes" : "no") + " (" + how + ")";
}

std::string questionPrompt(const std::string& caption, const std::string& text, bool defaultYes) {
  return "[" + terminalText(caption) + "]\n" + terminalText(text) + "\n" +
         (defaultYes ? "[Y/n] " : "[y/N] ");
}

std::optional<bool> parseReply(const std::string& reply, bool defaultYes) {
  const std::string word = trimmedLower(reply);
  // A reply of blanks alone counts as empty as well.
  if (word.empty()) return defaultYes;
  if (word == "y" || word == "yes" || word == "是") return true;
  if (word == "n" || word == "no" || word == "否") return false;
  return std::nullopt;
}

std::string endResultLine(const std::vector<RunOutput>& outputs, const std::string& handoff,
                          double seconds) {
  std::string line = "keldan: ";
  // A hand-off is named first even when images were made; they then follow after a semicolon.
  if (!handoff.empty()) {
    line += "handed over to " + handoff;
    if (!outputs.empty()) line += "; made " + joined(outputs);
  } else if (!outputs.empty()) {
    line += "made " + joined(outputs);
  } else {
    line += "the build ended without an image";
  }
  return line + " in " + elapsedText(seconds);
}

std::string closeResultLine(double seconds, const std::string& notPutBack) {
  const std::string head = "keldan: closed after " + elapsedText(seconds) + "; nothing was built";
  // An empty notPutBack is a statement of success here, so a caller whose restore kept something
  // must pass the text.
  if (notPutBack.empty()) return head + " and the workspace was put back";
  return head + "; the workspace was not put back: " + notPutBack;
}

}  // namespace keldan
