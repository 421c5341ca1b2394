// The network-support removal, the U+ choice and the key-press choice of a build.
#include "pipeline/preset_steps.h"

#include "platform/files.h"
#include "support/fileops.h"
#include "support/ascii_text.h"
#include "support/presets.h"
#include "support/step_ui.h"
#include "support/workspace_paths.h"

namespace keldan {

// Asks the preset-backed questions of a build and carries out the answers by setting flags,
// changing attributes or moving items out of the workspace into the scratch folder.
// removeNetworkSupport takes a list line through parsing, a test of the raw path, resolving, a
// test of the resolved path and the move, in that order. chooseUPlus and chooseKeyPress share
// parkBootfix, whose failure ends the build, while a list entry that cannot be moved is just
// noted. The scratch folder must be reset before these steps, because they fill it and the reset
// puts parked items back.
const PresetQuestion kRemoveNetworkQuestion = {
    "Remove network support", "是否关闭X64_8PE网络支持？",
    "\r\r无需网络支持，请选“是(Y)”\r\r启用网络支持，请选“否(N)”\r\r", kStyleDefaultNo};
const PresetQuestion kSupportUPlusQuestion = {
    "Support U+", " 制作支持UltraISO USB_HDD+ V2的ISO？",
    "\r\r需要支持UltraISO U+，请选“是(Y)”\r\r用 于 量产或刻录光盘，请选“否(N)”\r\r",
    kStyleDefaultNo};
const PresetQuestion kHighEndHiddenQuestion = {
    "High-End Hidden", "制作高端隐藏型U+ ISO？",
    "\r\r高端隐藏型  请选“是(Y)”\r\r非隐藏型U+ 请选“否(N)”\r\r", kStyleDefaultNo};
const PresetQuestion kPressAnyKeyQuestion = {
    "Press any key to boot from CD/DVD", "问题",
    "是否关闭\r\r“Press any key to boot from CD/DVD...”\r\r这个功能？", kStyleDefaultNo};

const char* const kBootfixUnmovableText = "因无法移动MYCD\\AXPE\\BOOTFIX.BIN,程序不能继续！";

namespace {

bool answer(StepUi& ui, const std::string& root, const PresetQuestion& q) {
  return presetAnswer(ui, root, q.key, q.caption, q.text, q.style);
}

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// The BOOTFIX.BIN key-press stage leaves the CD tree for the scratch folder. The chosen image
// must not carry it: a move that fails ends the build, naming the file.
void parkBootfix(const StepContext& ctx) {
  if (!shellMove(ctx.axpeDir + "BOOTFIX.BIN", scratchPath(ctx.root, "mycd\\axpe\\BOOTFIX.BIN")))
    ctx.ui.abort(kBootfixUnmovableText);
}

// A source that does not exist is skipped without a note, so the list may name items this
// workspace lacks. Any kind but "=F" is handled as a folder here, so the caller filters the kinds
// first.
void parkRnsEntry(StepUi& ui, const std::string& root, const RnsEntry& entry) {
  const bool isFile = entry.kind == "=F";
  const std::string source = root + entry.relativePath;
  if (isFile ? !platform::fileExists(source) : !platform::folderExists(source)) return;
  const std::string folder = parkingFolder(scratchDir(root), entry);
  makeFolders(folder);
  if (!shellMove(source, folder)) ui.note("[RNS_FileList] entry not moved: " + entry.relativePath);
}

}  // namespace

// "NT6XCORE\x.dll=f" gives the kind "=F" and the path "NT6XCORE\x.dll". A line of fewer than two
// characters becomes the kind with an empty path, which matches neither accepted kind.
RnsEntry parseRnsLine(const std::string& line) {
  if (line.size() < 2) return {upperAsciiText(trimControls(line)), ""};
  return {upperAsciiText(trimControls(line.substr(line.size() - 2))),
          trimControls(line.substr(0, line.size() - 2))};
}

bool staysInWorkspace(const std::string& r) {
  if (r.empty() || isSeparator(r[0])) return false;
  if (r.size() >= 2 && r[1] == ':') return false;
  // The search is for the two dots anywhere, not for a whole component, so a harmless name such as
  // "a..b.txt" is refused too.
  return r.find("..") == std::string::npos;
}

std::string resolvedRnsPath(const std::string& r) {
  std::string resolved;
  size_t start = 0;
  // "NT6XCORE//WINDOWS/./x.dll" yields the parts "NT6XCORE", "", "WINDOWS", "." and "x.dll", and
  // so "NT6XCORE\WINDOWS\x.dll". The result has no leading or trailing separator, which the exact
  // comparisons in rnsTreeRefusal rely on.
  while (start <= r.size()) {
    size_t end = r.find_first_of("\\/", start);
    if (end == std::string::npos) end = r.size();
    const std::string part = r.substr(start, end - start);
    if (!part.empty() && part != ".") resolved += (resolved.empty() ? "" : "\\") + part;
    start = end + 1;
  }
  return resolved;
}

std::string rnsTreeRefusal(const std::string& resolved) {
  if (resolved.empty()) return "it names the workspace root";
  const std::string upper = upperAsciiText(resolved);
  const std::string scratch = kScratchFolderName;
  // The added backslash keeps a sibling whose name merely begins with the scratch folder's name
  // from being refused.
  if (upper == scratch || upper.rfind(scratch + "\\", 0) == 0)
    return "it lies in the scratch folder";
  // Whole paths are compared, so a tree itself is refused while a folder below it, such as
  // "NT6XCORE\WINDOWS", may still be parked.
  for (const char* tree : {"NT6XCORE", "03PECORE", "MYCD", "03PEMUC", "8PE_EFI"})
    if (upper == tree) return "it names a tree of the workspace";
  return "";
}

std::string parkingFolder(const std::string& tempDir, const RnsEntry& entry) {
  const std::string& r = entry.relativePath;
  // A folder's own trailing backslash does not end its parent part.
  const size_t searchEnd = (entry.kind == "=D" && !r.empty()) ? r.size() - 2 : r.size() - 1;
  size_t cut = std::string::npos;
  // For a one-character folder path, size() - 2 wraps round to npos, which the test reads as no
  // parent. "=D" with "NT6XCORE\WINDOWS" searches back from before the last character and gives
  // the parent "NT6XCORE\".
  if (!r.empty() && searchEnd != std::string::npos) cut = r.find_last_of("\\/", searchEnd);
  const std::string parent = cut == std::string::npos ? std::string() : r.substr(0, cut + 1);
  return tempDir + "\\" + parent;
}

bool networkQuestionApplies(const std::string& root) {
  return platform::fileExists(root + "SETTING.INI") &&
         platform::folderExists(root + "NT6XCORE\\WINDOWS\\SYSWOW64");
}

bool keyPressQuestionApplies(BuildTarget target, const std::string& axpeDir) {
  return bootsThroughBootmgrOrSetupldr(target) && platform::fileExists(axpeDir + "BOOTFIX.BIN");
}

void removeNetworkSupport(StepUi& ui, const std::string& root) {
  if (!networkQuestionApplies(root)) return;
  if (!answer(ui, root, kRemoveNetworkQuestion)) return;
  for (const std::string& line : readSectionLines(root + "SETTING.INI", "RNS_FileList")) {
    const RnsEntry entry = parseRnsLine(line);
    if (entry.kind != "=F" && entry.kind != "=D") continue;
    // This must test the raw path: resolving drops leading separators, so "\WINDOWS" would become
    // "WINDOWS" and no longer look absolute.
    if (!staysInWorkspace(entry.relativePath)) {
      ui.note("[RNS_FileList] entry refused, it leaves the workspace: " + entry.relativePath);
      continue;
    }
    const RnsEntry resolved{entry.kind, resolvedRnsPath(entry.relativePath)};
    const std::string refusal = rnsTreeRefusal(resolved.relativePath);
    if (!refusal.empty()) {
      ui.note("[RNS_FileList] entry refused, " + refusal + ": " + entry.relativePath);
      continue;
    }
    parkRnsEntry(ui, root, resolved);
  }
}

void chooseUPlus(const StepContext& ctx, RunChoices& choices) {
  if (!answer(ctx.ui, ctx.root, kSupportUPlusQuestion)) return;
  if (answer(ctx.ui, ctx.root, kHighEndHiddenQuestion))
    choices.UPlusHidden = true;
  else
    choices.UPlusPlain = true;
  // Without the test, an absent file would be handed to parkBootfix, where a move that does not
  // succeed ends the build.
  if (platform::fileExists(ctx.axpeDir + "BOOTFIX.BIN")) parkBootfix(ctx);
}

// Does not test for BOOTFIX.BIN before asking or moving it; keyPressQuestionApplies must have held
// beforehand.
void chooseKeyPress(const StepContext& ctx) {
  if (answer(ctx.ui, ctx.root, kPressAnyKeyQuestion)) {
    parkBootfix(ctx);
    return;
  }
  setAttrIfExists(ctx.axpeDir + "BOOTFIX.BIN",
                  platform::kAttrReadOnly | platform::kAttrHidden | platform::kAttrSystem);
}

}  // namespace keldan
