// The texts of the check (see check_report.h).
#include "frontend/headless/check_report.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "frontend/headless/terminal_text.h"

namespace keldan {

namespace {

using Json = nlohmann::ordered_json;

// Two renderings of one WorkspaceCheck: checkText builds its report section by section through the
// text helpers, each appending to the same string, and checkJson fills one object. Both read the
// same values and share the answer and target words, so a change to those words shows in both
// outputs. The text leaves out sections that do not apply, while the JSON keeps its keys and
// writes null for sizes or estimates it lacks. refusedTargetText stands apart and serves the
// caller that judges a requested target.
const char* answerWord(PlannedQuestion::Answer a) {
  switch (a) {
    case PlannedQuestion::Answer::Yes:
      return "yes";
    case PlannedQuestion::Answer::No:
      return "no";
    case PlannedQuestion::Answer::Asked:
      return "asked";
    case PlannedQuestion::Answer::Depends:
      return "depends";
  }
  // Needed for a value outside the enumerators, as the switch has no default.
  return "asked";
}

// "yes by SETTING.INI (Y)", "asked (the default is no)".
std::string answerText(const PlannedQuestion& q) {
  // Only kStyleDefaultNo means no; any other style counts as yes, the same rule checkJson and
  // HeadlessFrontEnd::question apply.
  const std::string byDefault = q.style == kStyleDefaultNo ? "no" : "yes";
  switch (q.answer) {
    case PlannedQuestion::Answer::Yes:
    case PlannedQuestion::Answer::No:
      return std::string(answerWord(q.answer)) + " (SETTING.INI: " + q.key + "=" + q.preset + ")";
    case PlannedQuestion::Answer::Asked:
      return "asked (the default is " + byDefault + ")";
    case PlannedQuestion::Answer::Depends:
      return "asked, if at all (the default is " + byDefault + ")";
  }
  return "";
}

// The question as one line: its caption, or for a caption that does not ask, its text.
std::string questionName(const PlannedQuestion& q) {
  std::string name = q.key.empty() ? q.text : q.key + " (" + q.caption + ")";
  // Each line-break character becomes one space, so CR LF leaves two; without this a question
  // could spill over its line in the report.
  for (char& c : name)
    if (c == '\r' || c == '\n') c = ' ';
  return name;
}

std::string mib(uint64_t bytes) {
  char text[32];
  // 1572864 bytes give "1.5 MiB". The largest 64-bit count gives 20 characters, so the buffer
  // holds any value.
  std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(bytes) / 1048576.0);
  return text;
}

std::string targetWord(BuildTarget t) {
  const std::string word = wordOf(t);
  return word.empty() ? "-" : word;
}

void textTargets(const WorkspaceCheck& c, std::string& out) {
  out += "targets:\n";
  for (const TargetReport& t : c.targets) {
    std::string word = wordOf(t.target);
    // Pads to a fixed column: "bootmgr" gets three spaces. A word longer than ten characters would
    // be cut, so a longer target name needs a wider column.
    word.resize(10, ' ');
    out += "  " + word + (t.ruling.offered ? "offered" : "not offered: " + t.ruling.reason) +
           (t.target == c.preselected ? " (preselected)" : "") + "\n";
  }
}

void textQuestions(const WorkspaceCheck& c, std::string& out) {
  // Without a build target the section is dropped altogether, whereas a build that asks nothing
  // prints "none".
  if (!isBuildTarget(c.target)) return;
  out += "questions of a " + wordOf(c.target) + " build:\n";
  if (c.questions.empty()) out += "  none\n";
  for (const PlannedQuestion& q : c.questions)
    out += "  " + questionName(q) + ": " + answerText(q) + "; " + q.when + "\n";
}

void textSizes(const WorkspaceCheck& c, std::string& out) {
  if (!c.coresMeasured) {
    out += "sizes: not checked by a build (no 03PECORE)\n";
    return;
  }
  const CoreMeasure& m = c.measure;
  out += "sizes:\n  03PECORE " + mib(m.sizes.size03pe) + " (minimum " + mib(m.core03Minimum) +
         (m.core03OverTrimmed ? ", over-trimmed" : "") + ")\n";
  // NT6XCORE is optional here, but checkJson writes its figures whenever the cores were measured.
  if (m.nt6Present)
    out += "  NT6XCORE " + mib(m.sizes.sizeNt6x) + " (minimum " + mib(m.nt6Minimum) +
           (m.nt6OverTrimmed ? ", over-trimmed" : "") + ")\n";
  out += "  MYCD " + mib(m.sizes.sizeMycd) + "\n  free space " + sizeText(m.sizes.freeBytes) +
         "; a build needs " + sizeText(m.needed) + (m.enoughSpace ? "" : " (too little)") + "\n";
}

void textEstimates(const WorkspaceCheck& c, std::string& out) {
  if (!c.estimate03pe && !c.estimateNt6x) return;
  out += "capture estimate:";
  if (c.estimate03pe) out += " 03PECORE " + std::to_string(*c.estimate03pe) + " s";
  // The comma belongs only between two estimates: 40 and 90 give "03PECORE 40 s, NT6XCORE 90 s",
  // and a single one stands without it.
  if (c.estimate03pe && c.estimateNt6x) out += ",";
  if (c.estimateNt6x) out += " NT6XCORE " + std::to_string(*c.estimateNt6x) + " s";
  out += "\n";
}

}  // namespace

std::string refusedTargetText(BuildTarget target, const TargetRuling& ruling,
                              const std::vector<BuildTarget>& offered) {
  std::string list;
  // An empty list marks the first word, which takes no comma, and after the loop it means that
  // nothing is offered.
  for (BuildTarget t : offered) list += (list.empty() ? "" : ", ") + wordOf(t);
  return "the target " + wordOf(target) + " is not offered: " + ruling.reason +
         "; this workspace offers " + (list.empty() ? "nothing" : list);
}

std::string checkText(const WorkspaceCheck& c, const std::string& shown) {
  std::string out = "workspace " + shown + "\n";
  if (c.startup.failure != StartupPlan::Failure::None)
    out += "start-up check fails: " + terminalText(c.startup.message) + "\n";
  else
    out += "start-up checks pass\n";
  textTargets(c, out);
  textQuestions(c, out);
  // A failed start-up leaves out sizes and estimates in the text; checkJson goes by coresMeasured
  // and the estimates alone.
  if (c.startup.failure == StartupPlan::Failure::None) {
    textSizes(c, out);
    textEstimates(c, out);
  }
  out += isBuildTarget(c.target) ? "a " + wordOf(c.target) + " build changes for good:\n"
                                 : "a start changes for good:\n";
  if (c.lasting.empty()) out += "  nothing\n";
  for (const std::string& l : c.lasting) out += "  " + l + "\n";
  if (c.scratchLeftOver)
    out += "QIMPETEMP is there: an earlier run left it; the next start puts back what it holds\n";
  return out + "the check changed nothing\n";
}

std::string checkJson(const WorkspaceCheck& c, const std::string& shown) {
  // The ordered type writes keys in the order they are assigned, so moving a statement below
  // changes the output.
  Json j;
  j["workspace"] = shown;
  j["startup"] = {{"passes", c.startup.failure == StartupPlan::Failure::None},
                  {"failure", c.startup.message}};
  j["targets"] = Json::array();
  for (const TargetReport& t : c.targets)
    j["targets"].push_back({{"target", wordOf(t.target)},
                            {"offered", t.ruling.offered},
                            {"reason", t.ruling.offered ? "offered" : t.ruling.reason}});
  j["preselected"] = targetWord(c.preselected);
  j["target"] = targetWord(c.target);
  j["questions"] = Json::array();
  for (const PlannedQuestion& q : c.questions)
    j["questions"].push_back({{"key", q.key},
                              {"caption", q.caption},
                              {"text", q.text},
                              {"default", q.style == kStyleDefaultNo ? "no" : "yes"},
                              {"preset", q.preset},
                              {"answer", answerWord(q.answer)},
                              {"when", q.when}});
  if (c.coresMeasured) {
    const CoreMeasure& m = c.measure;
    j["sizes"] = {{"03PECORE", m.sizes.size03pe}, {"03PECORE_minimum", m.core03Minimum},
                  {"NT6XCORE", m.sizes.sizeNt6x}, {"NT6XCORE_minimum", m.nt6Minimum},
                  {"MYCD", m.sizes.sizeMycd},     {"free", m.sizes.freeBytes},
                  {"needed", m.needed},           {"enough", m.enoughSpace}};
  } else {
    j["sizes"] = nullptr;
  }
  // A default-built Json is null, so a missing estimate stays distinct from one of 0 seconds.
  j["estimate"] = {{"03PECORE_seconds", c.estimate03pe ? Json(*c.estimate03pe) : Json()},
                   {"NT6XCORE_seconds", c.estimateNt6x ? Json(*c.estimateNt6x) : Json()}};
  j["lasting"] = c.lasting;
  j["scratch_left_over"] = c.scratchLeftOver;
  // The indent of -1 keeps the object on one line. The replace handler turns invalid UTF-8, as a
  // file name may carry, into the replacement character; the default handler would throw.
  return j.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace keldan
