// The texts about a restore that kept something.
#include "app/restore_report.h"

#include "support/journal_text.h"
#include "support/workspace_paths.h"

namespace keldan {

namespace {

using State = JournalPlace::State;

// Turns the result of a restore into text: a message box in Chinese, a one-line English summary,
// notes for the record and a question about a journal written elsewhere. The public functions read
// the same RestoreResult or JournalPlace and share the helpers above them, which shorten paths,
// word a journal's problem and give an empty string for a place with nothing to tell. Callers drop
// those empty strings, so only places that were left alone take up a line. No state is kept
// between calls.
constexpr size_t kMessageLines = 20;   // lines of the closing message's list
// Bounds the notes, since one is built per refused entry and the journal decides how many entries
// there are; restoreNotes adds one line with the number left out.
constexpr size_t kRefusalNotes = 100;  // refused entries noted one by one

// A path below WorkRoot as the user finds it from the program's folder.
std::string shown(const std::string& w, const std::string& path) {
  // The added backslash makes the match end at a folder boundary: with root Z:\PE\WS, the path
  // Z:\PE\WS\A.BIN becomes A.BIN, while Z:\PE\WS2\A.BIN is no match. This needs a folded root
  // without a trailing backslash of its own.
  const std::string root = foldJournalPath(w) + "\\";
  const std::string folded = foldJournalPath(path);
  // A path outside the root, or the root itself, comes back whole but folded, so its spelling can
  // differ from the one passed in. A path shorter than the root simply compares unequal.
  return folded.compare(0, root.size(), root) == 0 ? folded.substr(root.size()) : folded;
}

// Chinese wording for placeLine; problemEnglish is its twin, so a new JournalProblem needs a case
// in both. The line number is used only by the problems that concern one line.
std::string problemText(const JournalContents& c) {
  const std::string line = std::to_string(c.problemLine);
  switch (c.problem) {
    case JournalProblem::None:
      break;
    case JournalProblem::NoHeader:
      return "第1行不是本程序的还原日志开头";
    case JournalProblem::Damaged:
      return "第" + line + "行已损坏";
    case JournalProblem::OutOfOrder:
      return "第" + line + "行的编号不连续";
    case JournalProblem::UnknownMark:
      return "第" + line + "行标记了不存在的记录";
    case JournalProblem::AfterEnd:
      return "结束标记后第" + line + "行还有内容";
    case JournalProblem::TooLarge:
      return "文件过大";
  }
  // Reached with None: the place counts as unreadable although its contents show no problem, so
  // what remains to say is that the file could not be read.
  return "无法读取文件";
}

std::string problemEnglish(const JournalContents& c) {
  const std::string line = "line " + std::to_string(c.problemLine);
  switch (c.problem) {
    case JournalProblem::None:
      break;
    case JournalProblem::NoHeader:
      return "no journal header";
    case JournalProblem::Damaged:
      return line + " is damaged";
    case JournalProblem::OutOfOrder:
      return line + " is out of order";
    case JournalProblem::UnknownMark:
      return line + " marks a change that is not there";
    case JournalProblem::AfterEnd:
      return line + " follows the end";
    case JournalProblem::TooLarge:
      // Shifting by 20 divides by 1,048,576, so a limit of 4,194,304 bytes would read as 4 MiB. A
      // limit that is not a whole number of MiB would be rounded down in the text.
      return "larger than " + std::to_string(kMaxJournalBytes >> 20) + " MiB";
  }
  return "the file cannot be read";
}

// The line of the message for a place left as it is; "" when it was not.
std::string placeLine(const std::string& w, const JournalPlace& p) {
  // The folder state names p.folder, the other three name p.file. Each of the four says that the
  // program left the place alone, so a state in which a journal was undone must not get a case
  // here.
  switch (p.state) {
    case State::NotRealFolder:
      return shown(w, p.folder) + "：不是真正的文件夹（链接、挂载点或文件），程序没有动它";
    case State::JournalNotFile:
      return shown(w, p.file) + "：不是文件，程序没有动它";
    case State::Unreadable:
      return shown(w, p.file) + "：还原日志无法读取（" + problemText(p.contents) +
             "），没有按它还原";
    case State::Foreign:
      return shown(w, p.file) + "：不是本程序在这台电脑上为这个文件夹写的还原日志（它是为" +
             p.contents.header.root +
             (p.owner == JournalOwner::OtherFolder ? "写的，那个文件夹仍在原处" : "写的") +
             "），没有按它还原";
    // The remaining states, Own among them, give no line. A state added to JournalPlace also ends
    // up here silently until it gets its own case.
    default:
      return "";
  }
}

// Must cover the same states as placeLine, or the message box and the summary would disagree about
// what was left alone.
std::string placeEnglish(const std::string& w, const JournalPlace& p) {
  switch (p.state) {
    case State::NotRealFolder:
      return shown(w, p.folder) + " left as it is (not a real folder)";
    case State::JournalNotFile:
      return shown(w, p.file) + " left as it is (not a file)";
    case State::Unreadable:
      return shown(w, p.file) +
             " left as it is (an unreadable journal: " + problemEnglish(p.contents) + ")";
    case State::Foreign:
      return shown(w, p.file) + " left as it is (a journal written for " + p.contents.header.root +
             (p.owner == JournalOwner::OtherFolder ? ", a folder still there)"
                                                   : " on another machine)");
    default:
      return "";
  }
}

std::string refusalChinese(const RefusedEntry& r) {
  switch (r.reason) {
    case RefusalReason::Name:
      return "路径不被允许";
    case RefusalReason::TooLong:
      return "路径过长";
    case RefusalReason::ThroughLink:
      return "路径经过链接";
    case RefusalReason::ThroughMountPoint:
      return "路径经过挂载点";
    case RefusalReason::IsLink:
      return "它是一个链接";
    case RefusalReason::NotFileOrFolder:
      return "它不是文件或文件夹";
    case RefusalReason::RootNotFolder:
      return "工作区根目录不是文件夹";
    case RefusalReason::DependsOnAnother:
      // dependsOn is the number of the entry that was not undone, so the user can follow the chain
      // to the first cause.
      return "它依赖未还原的第" + std::to_string(r.dependsOn) + "项";
  }
  return "";
}

// "a, b, c and 2 more"
std::string listed(const std::vector<std::string>& items) {
  // Five items a to e give "a, b, c and 2 more"; three or fewer are all named, and an empty list
  // gives "". The callers put the full count in front, so the shortened list loses no number.
  std::string out;
  const size_t shownCount = items.size() > 3 ? 3 : items.size();
  for (size_t i = 0; i < shownCount; ++i) out += (i ? ", " : "") + items[i];
  if (items.size() > shownCount)
    out += " and " + std::to_string(items.size() - shownCount) + " more";
  return out;
}

// The verb belongs to the two forms where it has to agree: 1 gives "1 journal entry was", 2 gives
// "2 journal entries were". Zero takes the plural.
std::string counted(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

// Collects one line per thing left behind, then puts a heading above the first kMessageLines of
// them. The order of the loops therefore decides what is seen when the list is long: the two
// journal places come first and unclaimed saved copies last.
std::string keptItemsMessage(const std::string& w, const RestoreResult& result) {
  if (!result.anythingKept()) return "";
  std::vector<std::string> lines;
  // Looping over pointers avoids copying the two places; they stay valid because result outlives
  // the loop.
  for (const JournalPlace* p : {&result.undo.scratch, &result.undo.handed})
    if (std::string line = placeLine(w, *p); !line.empty()) lines.push_back(line);
  // The journal's own path is shortened, but r.path is printed as the entry holds it, so the user
  // can find that entry by number and text.
  for (const RefusedEntry& r : result.undo.refused)
    lines.push_back(shown(w, r.journal) + "第" + std::to_string(r.number) + "项（" + r.path +
                    "）没有还原：" + refusalChinese(r));
  for (const KeptItem& item : result.undo.kept)
    lines.push_back(shown(w, item.where) + "（原位置" + shown(w, item.from) + "已被占用）");
  // These are bare names inside the scratch folder, so the folder name is put in front; the other
  // lists hold paths and go through shown.
  for (const std::string& name : result.kept)
    lines.push_back(std::string(kScratchFolderName) + "\\" + name);
  for (const std::string& path : result.intoScratch)
    lines.push_back(shown(w, path) + "（还原时移入临时文件夹）");
  for (const std::string& path : result.undo.unclaimedSaved)
    lines.push_back(shown(w, path) + "（没有还原日志记录的备份内容）");
  // The heading mentions the scratch folder only while it still exists, so the user is not sent to
  // look for a folder that is gone.
  std::string text = result.scratchRemoved
                         ? "以下内容未能还原，已原样保留，请手动处理："
                         : "以下内容未能还原，已原样保留（临时文件夹" +
                               std::string(kScratchFolderName) + "也已保留），请手动处理：";
  // A hostile journal can name thousands of entries: the box lists the first ones and counts the
  // rest (the record has every refused entry).
  for (size_t i = 0; i < lines.size() && i < kMessageLines; ++i) text += "\r      " + lines[i];
  // With 23 lines, 20 are listed and this adds that 3 more exist; with exactly 20 nothing is
  // added.
  if (lines.size() > kMessageLines)
    text += "\r      ……另有" + std::to_string(lines.size() - kMessageLines) + "项";
  return text;
}

// Builds up to five parts, namely two places, refused entries, items and saved copies, and joins
// them with "; ". It leaves out empty groups, so no part reads "0 items".
std::string restoreSummary(const std::string& w, const RestoreResult& result) {
  if (!result.anythingKept()) return "";
  std::vector<std::string> parts;
  for (const JournalPlace* p : {&result.undo.scratch, &result.undo.handed})
    if (std::string part = placeEnglish(w, *p); !part.empty()) parts.push_back(part);
  if (!result.undo.refused.empty()) {
    std::vector<std::string> paths;
    for (const RefusedEntry& r : result.undo.refused) paths.push_back(r.path);
    parts.push_back(counted(paths.size(), "journal entry was", "journal entries were") +
                    " not undone (" + listed(paths) + ")");
  }
  // Three sources share one count because all are things that could not go back: one kept item,
  // one scratch name and one path moved into scratch read as "3 items could not go back".
  std::vector<std::string> items;
  for (const KeptItem& item : result.undo.kept) items.push_back(shown(w, item.where));
  for (const std::string& name : result.kept)
    items.push_back(std::string(kScratchFolderName) + "\\" + name);
  for (const std::string& path : result.intoScratch) items.push_back(shown(w, path));
  if (!items.empty())
    parts.push_back(counted(items.size(), "item", "items") + " could not go back (" +
                    listed(items) + ")");
  if (!result.undo.unclaimedSaved.empty()) {
    std::vector<std::string> saved;
    for (const std::string& path : result.undo.unclaimedSaved) saved.push_back(shown(w, path));
    parts.push_back(counted(saved.size(), "saved copy", "saved copies") +
                    " no journal entry claims (" + listed(saved) + ")");
  }
  std::string line;
  // The separator goes in front of every part but the first, so the line never starts or ends with
  // one.
  for (const std::string& part : parts) line += (line.empty() ? "" : "; ") + part;
  return line;
}

// Only words the question; it does not look at place.state, so the caller must pass a place whose
// journal was read, or the header's root would have nothing to show.
ForeignJournalQuestion foreignJournalQuestion(const std::string& w, const JournalPlace& place) {
  const std::string where = shown(w, place.file);
  ForeignJournalQuestion q;
  q.caption = "是否按这个还原日志还原工作区？";
  q.text = "在" + where + "发现一个不是本程序在这台电脑上为这个文件夹写的还原日志（它是为" +
           place.contents.header.root +
           (place.owner == JournalOwner::OtherFolder ? "写的，那个文件夹仍在原处" : "写的") +
           "）。它可能来自别的文件夹、别的电脑或下载的压缩包。\r\r"
           "选“否”：不动它，程序关闭，什么也不制作。\r"
           "选“是”：把它当作本工作区的还原日志，在本工作区内按它还原（只动工作区内的文件夹）。";
  // The English counterpart of the question, with the same choice by owner, for a run where nobody
  // is asked.
  q.noteWhenAnswered =
      where + " is a journal written for " + place.contents.header.root +
      (place.owner == JournalOwner::OtherFolder ? ", a folder still there" : " on another machine");
  return q;
}

// Unlike the two texts above, this has no anythingKept check: a journal from a moved workspace
// deserves a note even when everything went back.
std::vector<std::string> restoreNotes(const std::string& w, const RestoreResult& result) {
  std::vector<std::string> notes;
  for (const JournalPlace* p : {&result.undo.scratch, &result.undo.handed}) {
    // Own means the journal was accepted for undoing; with an owner other than ThisFolder it was
    // written for another folder. Places in any other state are already covered by placeLine and
    // placeEnglish.
    if (p->state != State::Own || p->owner == JournalOwner::ThisFolder) continue;
    notes.push_back(shown(w, p->file) + " was written for " + p->contents.header.root +
                    (p->owner == JournalOwner::MovedHere
                         ? " on this machine, which is no longer there: the workspace moved, and "
                           "it was undone here"
                         : "; confirmed, it was undone here"));
  }
  const size_t count = result.undo.refused.size();
  for (size_t i = 0; i < count && i < kRefusalNotes; ++i) {
    const RefusedEntry& r = result.undo.refused[i];
    notes.push_back(shown(w, r.journal) + " entry " + std::to_string(r.number) + " (" + r.path +
                    ") not undone: " + refusalText(r));
  }
  // With 250 refused entries there are 100 notes and then "and 150 more entries not undone".
  if (count > kRefusalNotes)
    notes.push_back("and " + std::to_string(count - kRefusalNotes) + " more entries not undone");
  return notes;
}

}  // namespace keldan
