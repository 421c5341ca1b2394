// The text rules of the paths a restore journal names.
#include "support/journal_paths.h"

#include <vector>

#include "support/ascii_text.h"
#include "support/journal_text.h"
#include "support/workspace_paths.h"

namespace keldan {

namespace {

// Splits at "\" alone and keeps empty parts, so that checkComponent can refuse them: "A\\B" gives
// "A", "" and "B", and a trailing "\" gives an empty last part. A "/" stays inside its part and is
// refused there.
std::vector<std::string> components(const std::string& relative) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t at; (at = relative.find('\\', start)) != std::string::npos; start = at + 1)
    parts.push_back(relative.substr(start, at - start));
  parts.push_back(relative.substr(start));
  return parts;
}

// Only the name before the first dot counts, less its trailing blanks, so "nul.tar.gz" and "COM1
// .log" are both devices. COM and LPT need exactly one digit from 1 to 9: "COM10" is an ordinary
// name.
bool isDeviceName(const std::string& component) {
  std::string base = upperAsciiText(component.substr(0, component.find('.')));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  for (const char* name : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
    if (base == name) return true;
  return base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0) &&
         base[3] >= '1' && base[3] <= '9';
}

PathRefusal checkComponent(const std::string& part) {
  if (part.empty() || part == "." || part == "..") return PathRefusal::DotOrEmptyPart;
  for (char c : part) {
    // Where char is signed, a byte of 0x80 or more would be negative and count as below 0x20;
    // taken as unsigned, the bytes of non-ASCII names pass.
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) return PathRefusal::ControlCharacter;
    if (c == ':') return PathRefusal::DriveOrStream;
    if (c == '<' || c == '>' || c == '"' || c == '|' || c == '?' || c == '*' || c == '/')
      return PathRefusal::ReservedCharacter;
  }
  if (part.back() == '.' || part.back() == ' ') return PathRefusal::TrailingDotOrBlank;
  if (isDeviceName(part)) return PathRefusal::DeviceName;
  return PathRefusal::None;
}

bool isWorkspaceFolder(const std::string& name) {
  const std::string upper = upperAsciiText(name);
  for (const char* folder : kWorkspaceFolderNames)
    if (upper == upperAsciiText(folder)) return true;
  return false;
}

bool sameName(const std::string& a, const std::string& b) {
  return upperAsciiText(a) == upperAsciiText(b);
}

}  // namespace

// The first rule broken decides the refusal. Every component is checked on its own before the
// first is matched to a folder and the scratch rules look at the second.
PathRefusal checkJournalPath(const std::string& relative, JournalPathRole role) {
  if (relative.empty()) return PathRefusal::Empty;
  if (relative.size() > kMaxJournalPathBytes) return PathRefusal::TooLong;
  if (relative[0] == '\\' || relative[0] == '/') return PathRefusal::Absolute;
  const std::vector<std::string> parts = components(relative);
  if (parts.size() > kMaxJournalPathDepth) return PathRefusal::TooDeep;
  for (const std::string& part : parts)
    if (const PathRefusal r = checkComponent(part); r != PathRefusal::None) return r;
  if (!isWorkspaceFolder(parts[0])) return PathRefusal::NotWorkspaceFolder;
  const bool inScratch = sameName(parts[0], kScratchFolderName);
  // True for the folder of saved bytes and for whatever lies under it. A SavedBytes path needs
  // exactly three parts on top, so neither the folder itself nor a file in a subfolder of it is
  // accepted.
  const bool inSaved = inScratch && parts.size() >= 2 && sameName(parts[1], kSavedFolderName);
  if (role == JournalPathRole::SavedBytes)
    return inSaved && parts.size() == 3 ? PathRefusal::None : PathRefusal::NotSavedBytes;
  // The single-part test must come before the look at parts[1], which does not exist for the bare
  // scratch folder. Other names in the scratch folder stay allowed as items.
  if (inScratch && (parts.size() == 1 || inSaved || sameName(parts[1], kJournalFileName)))
    return PathRefusal::ControlFile;
  return PathRefusal::None;
}

std::string pathRefusalText(PathRefusal refusal) {
  switch (refusal) {
    case PathRefusal::None:
      return "";
    case PathRefusal::Empty:
      return "an empty path";
    case PathRefusal::Absolute:
      return "an absolute, UNC or device path";
    case PathRefusal::DriveOrStream:
      return "a drive or stream name";
    case PathRefusal::DotOrEmptyPart:
      return "a \".\", \"..\" or empty part";
    case PathRefusal::ControlCharacter:
      return "a control character";
    case PathRefusal::ReservedCharacter:
      return "a character Windows keeps out of names";
    case PathRefusal::TrailingDotOrBlank:
      return "a name ending in a dot or blank";
    case PathRefusal::DeviceName:
      return "a device name";
    case PathRefusal::TooDeep:
      return "more than " + std::to_string(kMaxJournalPathDepth) + " levels";
    case PathRefusal::TooLong:
      return "longer than the system allows";
    case PathRefusal::NotWorkspaceFolder:
      return "outside the workspace's folders";
    case PathRefusal::ControlFile:
      return "the scratch folder's own files";
    case PathRefusal::NotSavedBytes:
      return "saved bytes outside their folder";
  }
  return "";
}

std::string relativeToRoot(const std::string& root, const std::string& path) {
  const std::string r = foldJournalPath(root), p = foldJournalPath(path);
  // At least one character must follow the separator, so the root itself gives "". The separator
  // test keeps siblings out: with root "C:\W", "C:\Work\a" has an "o" where the "\" must be.
  if (r.empty() || p.size() <= r.size() + 1 || p[r.size()] != '\\' ||
      upperAsciiText(p.substr(0, r.size())) != upperAsciiText(r))
    return "";
  return p.substr(r.size() + 1);
}

std::string savedBytesPath(const std::string& name) {
  return std::string(kScratchFolderName) + "\\" + kSavedFolderName + "\\" + name;
}

// The check leaves exactly three components, so what follows the last separator is one plain name.
std::string savedBytesName(const std::string& relative) {
  if (checkJournalPath(relative, JournalPathRole::SavedBytes) != PathRefusal::None) return "";
  return relative.substr(relative.find_last_of('\\') + 1);
}

bool journalPathsMeet(const std::string& a, const std::string& b) {
  const std::string x = upperAsciiText(a), y = upperAsciiText(b);
  const std::string& shorter = x.size() <= y.size() ? x : y;
  const std::string& longer = x.size() <= y.size() ? y : x;
  // "A\B" meets "a\b\c" but not "A\BC", where a "C" and no separator follows the common part.
  return longer.compare(0, shorter.size(), shorter) == 0 &&
         (longer.size() == shorter.size() || longer[shorter.size()] == '\\');
}

}  // namespace keldan
