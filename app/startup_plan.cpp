// planStartup and what it looks at (see startup_plan.h).
#include "app/startup_plan.h"

#include "platform/files.h"
#include "platform/volume.h"
#include "support/workspace_paths.h"

namespace keldan {

// Reads the workspace and works out what start-up would do, without changing a file. planStartup
// runs the checks in order and stops at the first that fails; between them it collects the
// attribute changes still needed, then passes the gathered facts to the rules in startup_checks.
// What it returns is a plain value that a caller can carry out or just report.
const uint32_t kBootFileAttributes =
    platform::kAttrReadOnly | platform::kAttrHidden | platform::kAttrSystem;

// Names are appended to AxpeDir as they stand. BOOTFIX.BIN is the one entry that gets its bits
// cleared instead of set. Missing files are skipped by noteChange, so an entry need not exist in
// every workspace.
const BootFileAttribute kBootFileAttributeList[12] = {
    {"N6X", kBootFileAttributes},           {"BCD", kBootFileAttributes},
    {"VBE\\MENU.LST", kBootFileAttributes}, {"NTVPE", kBootFileAttributes},
    {"PXEWIM.0", kBootFileAttributes},      {"PXE_WIM.BIN", kBootFileAttributes},
    {"SETUPLDR.BIN", kBootFileAttributes},  {"SETUPLDR.NTV", kBootFileAttributes},
    {"WM03", kBootFileAttributes},          {"BOOTMGR", kBootFileAttributes},
    {"BOOTFIX.BIN", platform::kAttrNormal}, {"FILE\\DIRER.BIN", kBootFileAttributes},
};

namespace {

// The bits start-up sets: read-only, hidden, system (normal clears them).
constexpr uint32_t kSetBits = 0x7;

void noteChange(const std::string& axpe, const char* name, uint32_t attributes,
                std::vector<AttributeChange>& changes) {
  if (!platform::pathExists(axpe + name)) return;
  const uint32_t now = platform::getAttributes(axpe + name);
  // Only the three low bits are compared, so other attributes cause no change: a file at 0x27
  // counts as equal to a wanted 0x07, while one at 0x21 is noted. The full current value is kept
  // in from.
  if ((now & kSetBits) != (attributes & kSetBits)) changes.push_back({name, now, attributes});
}

}  // namespace

// workRoot must end in a backslash, because folder names are appended to it directly.
StartupFacts gatherStartupFacts(const std::string& workRoot) {
  using platform::fileExists;
  using platform::folderExists;
  const std::string axpe = axpeDirOf(workRoot);
  const std::string nt6Core = workRoot + kCoreNt6Name;
  StartupFacts f;
  f.morvantExe = fileExists(axpe + "MORVANT.EXE");
  f.ntdCom = fileExists(axpe + "NTD.COM");
  f.bootmgr = fileExists(axpe + "BOOTMGR");
  f.bcd = fileExists(axpe + "BCD");
  f.imgsFolder = folderExists(axpe + "IMGS");
  f.vbeFolder = folderExists(axpe + "VBE");
  f.setupldrBin = fileExists(axpe + "SETUPLDR.BIN");
  // The bare name is resolved against the process's current folder, so this fact can change with
  // that folder even when workRoot stays the same.
  f.ovnUdInCurrentFolder = fileExists("OVN_UD.exe");
  f.menuLst = fileExists(axpe + "VBE\\MENU.LST");
  f.digselectLst = fileExists(axpe + "VBE\\DIGSELECT.LST4UD");
  f.nt6Script = fileExists(nt6Core + "\\WINDOWS\\SYSTEM32\\PECMD.INI");
  f.nt6Peload = fileExists(axpe + "NT6X\\PELOAD");
  f.nt6Folder = folderExists(nt6Core);
  return f;
}

// On failure the plan holds what was gathered up to then and defaults for the rest: a volume
// failure has no attribute changes or facts, while a key file failure has both.
StartupPlan planStartup(const std::string& workRoot) {
  const std::string axpe = axpeDirOf(workRoot);
  StartupPlan plan;
  // Writes into the shared plan and returns a copy of it, so changes collected earlier travel with
  // the failure.
  const auto fail = [&plan](StartupPlan::Failure failure, const std::string& message) {
    plan.failure = failure;
    plan.message = message;
    return plan;
  };
  const std::string pathMessage = pathCheckMessage(axpe);
  if (!pathMessage.empty()) return fail(StartupPlan::Failure::Path, pathMessage);
  // The path check above guarantees three characters in the form Z:\, so this is a drive root.
  const std::string root = axpe.substr(0, 3);
  std::string fsName;
  const bool queryOk = platform::volumeFsName(root, fsName);
  const std::string volumeMessage = volumeCheckMessage(root, queryOk, fsName);
  if (!volumeMessage.empty()) return fail(StartupPlan::Failure::Volume, volumeMessage);
  if (nt6CoreFilesLost(
          platform::fileExists(axpe + "NT6X\\PELOAD"),
          platform::fileExists(workRoot + kCoreNt6Name + "\\WINDOWS\\SYSTEM32\\pecmd.ini")))
    return fail(StartupPlan::Failure::Nt6Core, kCoreFilesMessage);
  if (!platform::fileExists(axpe + "NTD.COM"))
    return fail(StartupPlan::Failure::NtdCom, kCoreFilesMessage);
  // Reached only when NTD.COM exists. It is noted before the loop to keep it first in the list.
  noteChange(axpe, "NTD.COM", kBootFileAttributes, plan.attributeChanges);
  for (const BootFileAttribute& entry : kBootFileAttributeList)
    noteChange(axpe, entry.name, entry.attributes, plan.attributeChanges);
  plan.efiFolder = platform::folderExists(workRoot + kEfiFolderName);
  plan.facts = gatherStartupFacts(workRoot);
  plan.items = decideStartupItems(plan.facts);
  // NTD.COM has already been found above, so normally this means that MORVANT.EXE is missing.
  if (plan.items.keyFilesMissing)
    return fail(StartupPlan::Failure::KeyFiles, kKeyFilesMissingMessage);
  return plan;
}

// Other bits are ignored, so a file with only the archive bit reads "normal". A comma is added
// only after an earlier word: hidden and system give "hidden, system".
std::string attributeWords(uint32_t attributes) {
  std::string words;
  if (attributes & platform::kAttrReadOnly) words += "read-only";
  if (attributes & platform::kAttrHidden)
    words += std::string(words.empty() ? "" : ", ") + "hidden";
  if (attributes & platform::kAttrSystem)
    words += std::string(words.empty() ? "" : ", ") + "system";
  return words.empty() ? "normal" : words;
}

}  // namespace keldan
