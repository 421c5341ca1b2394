// The terminal texts of a headless run.
#include "frontend/headless/terminal_text.h"

#include <algorithm>
#include <cstdio>

namespace keldan {

namespace {

// Builds the strings of a headless run from plain values, holding no state and writing nothing
// itself. Small formatters for time, size and bytes feed the larger lines: statusLine() fits its
// pieces to a width measured by displayWidth(), and the two result lines append the story through
// shared helpers. Dialog texts go through terminalText() before they are echoed or asked, and
// parseReply() reads what comes back.
std::string trimmedLower(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  std::string out = s.substr(b, e - b);
  // Changes A to Z alone, so the bytes of UTF-8 replies such as 是 pass through untouched for the
  // comparison in parseReply().
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string joined(const std::vector<RunOutput>& outputs) {
  std::string text;
  for (const RunOutput& o : outputs)
    text += (text.empty() ? "" : ", ") + o.path + " (" + sizeText(o.size) + ")";
  return text;
}

}  // namespace

std::string elapsedText(double seconds) {
  // Drops the fraction, and a negative time counts as 0. With 3723 seconds the hours are 1, the
  // minutes 62 % 60 = 2 and the rest 3, giving "1:02:03".
  const long total = seconds > 0 ? static_cast<long>(seconds) : 0;
  char buf[32];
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
  // Stops at the last unit, so the index stays inside units however large the size is. For 5767168
  // bytes: 5632 KiB, then 5.5 MiB.
  while (value >= 1024 && unit < 3) {
    value /= 1024;
    ++unit;
  }
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f %s", value, units[unit]);
  return buf;
}

std::string bytesText(const ToolProgress& p) {
  // The total alone picks the unit for both figures, so they can be compared directly; a total of
  // exactly 1 MiB already counts in MiB.
  const bool small = p.total < (1u << 20);
  const uint64_t unit = small ? 1024 : (1u << 20);
  const char* name = small ? " KiB" : " MiB";
  // A zero total gives 0 rather than a division by zero, and done is capped at total so that the
  // figure never passes 100. 52 of 176 MiB gives 29, rounded down.
  const uint64_t percent = p.total == 0 ? 0 : std::min<uint64_t>(p.done, p.total) * 100 / p.total;
  return std::to_string(p.done / unit) + name + " of " + std::to_string(p.total / unit) + name +
         " (" + std::to_string(percent) + "%)";
}

size_t displayWidth(const std::string& s) {
  size_t width = 0;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte of a UTF-8 character tells its length, and the mask below keeps that byte's
    // payload bits. For 是 (E6 98 AF) the length is 3 and the mask 0x0F, and the three bytes join
    // to U+662F, which takes two columns.
    const size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    uint32_t code = length == 1 ? c : c & (0xFF >> (length + 1));
    // The check against s.size() keeps a character cut off at the end of the text from reading
    // past it.
    for (size_t k = 1; k < length && i + k < s.size(); ++k)
      code = (code << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    const bool wide = (code >= 0x1100 && code <= 0x115F) || (code >= 0x2E80 && code <= 0xA4CF) ||
                      (code >= 0xAC00 && code <= 0xD7A3) || (code >= 0xF900 && code <= 0xFAFF) ||
                      (code >= 0xFE30 && code <= 0xFE4F) || (code >= 0xFF00 && code <= 0xFF60) ||
                      (code >= 0xFFE0 && code <= 0xFFE6) || (code >= 0x20000 && code <= 0x3FFFD);
    width += wide ? 2 : 1;
    i += length;
  }
  return width;
}

std::string statusLine(const StatusFigures& f, int columns, int barWidth) {
  int percent = f.percent;
  std::string figure;  // what follows the bar
  std::string brief;   // what stays of it when room is short
  if (f.bytes) {
    figure = bytesText(*f.bytes);
    // Keeps the part from the last opening bracket on, "(29%)" of "52 MiB of 176 MiB (29%)". This
    // relies on bytesText() ending with the bracketed percent.
    brief = figure.substr(figure.rfind(" (") + 1);
    percent =
        f.bytes->total == 0
            ? 0
            : static_cast<int>(std::min(f.bytes->done, f.bytes->total) * 100 / f.bytes->total);
  } else {
    // The clamp keeps filled between 0 and barWidth; outside that range one of the two cell counts
    // of the bar would be negative and turn into a huge string length.
    if (percent < 0) percent = 0;
    if (percent > 100) percent = 100;
    char pct[8];
    std::snprintf(pct, sizeof pct, "%3d%%", percent);
    figure = brief = pct;
  }
  const bool barWanted = f.barShown || f.bytes.has_value();
  // Rounds down to whole cells: 40 percent of 20 cells fills 8, and 29 percent fills 5.
  const int filled = percent * barWidth / 100;
  const std::string bar =
      "[" + std::string(filled, '#') + std::string(barWidth - filled, '-') + "]";
  const std::string time = elapsedText(f.seconds);
  // Joins the pieces that are not empty. The bar is recognised by its brackets, so a dropped bar
  // also changes the spacing and padding of the figure after it.
  const auto join = [](const std::vector<std::string>& pieces) {
    std::string line;
    for (size_t i = 0; i < pieces.size(); ++i) {
      if (pieces[i].empty()) continue;
      // The figure follows the bar after one blank; other pieces stand two apart.
      const bool afterBar = i > 0 && pieces[i - 1].size() > 0 && pieces[i - 1].back() == ']';
      line += line.empty() ? "" : (afterBar || pieces[i].front() == '[' ? " " : "  ");
      // The percent's padding aligns it after the bar only.
      line += afterBar ? pieces[i] : pieces[i].substr(pieces[i].find_first_not_of(' '));
    }
    return line;
  };
  // From the whole line to the least: without the stage, without the bar, the percent alone.
  const std::vector<std::vector<std::string>> forms = {
      {f.stage, barWanted ? bar : "", barWanted ? figure : "", time},
      {barWanted ? bar : "", barWanted ? figure : "", time},
      {barWanted ? figure : "", time},
      {barWanted ? brief : "", time},
  };
  // Takes the first form that fits. "正在创建ISO文件..." (18 columns) with a 20-cell bar, " 40%" and
  // "1:23" is 52 columns wide, so it needs a terminal of 53; at 52 the stage goes and 33 columns
  // remain.
  for (const auto& form : forms) {
    const std::string line = join(form);
    if (columns <= 0 || static_cast<int>(displayWidth(line)) < columns) return line;
  }
  // Even the shortest form may be too wide; it is returned uncut.
  return join(forms.back());
}

std::string plainProgressLine(const std::string& stage, const ToolProgress& progress,
                              double seconds) {
  return (stage.empty() ? "" : stage + " ") + bytesText(progress) + "  " + elapsedText(seconds);
}

std::string terminalText(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += '\n';
      // Skips the line feed of a "\r\n" pair, which would otherwise give two line ends:
      // "a\r\nb\rc" becomes three lines.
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
  // Blanks alone count as an empty reply too, since the trimming comes first.
  if (word.empty()) return defaultYes;
  if (word == "y" || word == "yes" || word == "是") return true;
  if (word == "n" || word == "no" || word == "否") return false;
  return std::nullopt;
}

namespace {

std::string joinedTexts(const std::vector<std::string>& texts) {
  std::string joined;
  for (const std::string& t : texts) joined += (joined.empty() ? "" : ", ") + t;
  return joined;
}

// What the story adds after the line's own part.
std::string storyTail(const RunStory& story, bool withCaptures) {
  std::string tail;
  if (withCaptures && !story.captures.empty()) tail += "; " + joinedTexts(story.captures);
  if (!story.lasting.empty()) tail += "; for good: " + joinedTexts(story.lasting);
  if (!story.kept.empty()) tail += "; not put back: " + joinedTexts(story.kept);
  return tail;
}

}  // namespace

std::string endResultLine(const std::vector<RunOutput>& outputs, const std::string& handoff,
                          double seconds, const RunStory& story) {
  std::string line = "keldan: ";
  // A hand-off is named first even when images were made; they then follow it after a semicolon.
  if (!handoff.empty()) {
    line += "handed over to " + handoff;
    if (!outputs.empty()) line += "; made " + joined(outputs);
  } else if (!outputs.empty()) {
    line += "made " + joined(outputs);
  } else {
    line += "the build ended without an image";
  }
  return line + " in " + elapsedText(seconds) + storyTail(story, true);
}

std::string closeResultLine(double seconds, const RunStory& story) {
  std::string line = "keldan: closed after " + elapsedText(seconds);
  if (!story.closeReason.empty()) line += ": " + story.closeReason;
  // Captures are results in their own right, so with any of them the line says only that no image
  // was made.
  line += story.captures.empty() ? "; nothing was built" : "; no image was made";
  // The claim that all was put back is left out when something was kept; storyTail() then lists it
  // as "not put back".
  line += story.kept.empty() ? " and the workspace was put back" : "";
  if (!story.captures.empty()) line += "; " + joinedTexts(story.captures);
  // The captures were added just above, so the tail is told to leave them out.
  return line + storyTail(story, false);
}

std::string logPointer(const std::string& logFile) { return "; log: " + logFile; }

// The noun follows the number given and the verb the number unused, so one left of three reads "1
// of the 3 answers of --answers was not used".
std::string unusedAnswersLine(const std::vector<bool>& unused, size_t given) {
  std::string list;
  for (bool a : unused) list += std::string(list.empty() ? "" : ",") + (a ? "y" : "n");
  return "keldan: " + std::to_string(unused.size()) + " of the " + std::to_string(given) +
         (given == 1 ? " answer" : " answers") + " of --answers " +
         (unused.size() == 1 ? "was" : "were") + " not used: " + list;
}

}  // namespace keldan
