// The three build decisions whose effect lies with the presets: setting aside the 64-bit NT6 PE's
// network support ([RNS_FileList]), the U+ variant flags, and the key-press stage (BOOTFIX.BIN).
//
// Keys, captions, texts and styles of their questions are here; the answer rule is presetAnswer.
// The other preset keys are answered by the steps that use them.
#pragma once
#include <string>

#include "app/build_state.h"
#include "app/step_context.h"

namespace keldan {

struct PresetQuestion {
  const char* key;  // [PRESET] key of SETTING.INI
  const char* caption;
  const char* text;  // each "\r" one carriage return
  unsigned style;
};

extern const PresetQuestion kRemoveNetworkQuestion;
extern const PresetQuestion kSupportUPlusQuestion;
extern const PresetQuestion kHighEndHiddenQuestion;
extern const PresetQuestion kPressAnyKeyQuestion;

// One [RNS_FileList] line read as an entry: its kind ("=F", "=D", anything else is ignored), its
// relative path, and whether the path stays inside the workspace.
struct RnsEntry {
  std::string kind;          // last two characters, trimmed and upper-cased
  std::string relativePath;  // the rest, trimmed
};
RnsEntry parseRnsLine(const std::string& line);
// False for a path that leaves (or is) the workspace root: empty, absolute, drive-qualified, or
// holding "..".
bool staysInWorkspace(const std::string& relativePath);
// The path as the move will find it: "/" read as "\", empty and "." components dropped (so that
// "NT6XCORE\WINDOWS\.\" is "NT6XCORE\WINDOWS"). Entries are judged and parked on this form.
std::string resolvedRnsPath(const std::string& relativePath);
// Why a resolved path must not be parked, or "" when it may: the workspace root itself, one of
// the workspace's own trees (NT6XCORE, 03PECORE, MYCD, 03PEMUC, 8PE_EFI), or anything in the
// scratch folder.
std::string rnsTreeRefusal(const std::string& resolvedPath);
// The folder (trailing "\") below the scratch folder that receives an entry, keeping its relative
// path: for a file its folder part, for a folder the part up to its last inner backslash.
std::string parkingFolder(const std::string& tempDir, const RnsEntry& entry);

// Whether a build asks "Remove network support": SETTING.INI and NT6XCORE\WINDOWS\SYSWOW64
// exist.
bool networkQuestionApplies(const std::string& workRoot);
// Whether a build asks the key-press question: a BOOTMGR or SETUPLDR target and
// AxpeDir + "BOOTFIX.BIN" present (a U+ answer has parked it by then).
bool keyPressQuestionApplies(BuildTarget target, const std::string& axpeDir);

// When SETTING.INI and NT6XCORE\WINDOWS\SYSWOW64 exist, ask "Remove network support" and
// on yes park the [RNS_FileList] entries. Entries that leave the workspace or name one of its
// trees are refused (noted).
void removeNetworkSupport(StepUi& ui, const std::string& workRoot);

// The message when BOOTFIX.BIN cannot leave the CD tree for an image that must not carry it.
extern const char* const kBootfixUnmovableText;

// ISO targets: "Support U+", then "High-End Hidden" (sets choices.UPlusHidden or UPlusPlain); a
// U+ image never carries BOOTFIX.BIN, so it is parked (a failed move ends the build, named).
void chooseUPlus(const StepContext& ctx, RunChoices& choices);

// BOOTMGR or SETUPLDR target with BOOTFIX.BIN present: yes parks BOOTFIX.BIN (a failed move ends
// the build, named), no makes it read-only + hidden + system.
void chooseKeyPress(const StepContext& ctx);

}  // namespace keldan
