// The paths a restore journal may name, as text rules only (nothing here touches the disk; that
// every folder on the way is a real folder of the workspace is platform/inside_root.h's answer).
//
// A journal path is relative to the workspace root: components separated by "\", the first one
// a folder of the workspace layout (the PE trees, the CD tree, the UEFI inbox, the two-part image's
// staging trees, the scratch folder). The root's own files (the program, SETTING.INI, the
// images) are never journaled. Refused: an empty path, anything absolute (a leading "\", UNC and
// device forms), a drive or a stream (":"), "." and ".." and empty components, control
// characters, the characters Windows keeps out of names and its wildcards, names that end in a
// dot or a blank (Windows drops those), device names (CON, NUL, COM1, ...), more than
// kMaxJournalPathDepth components or kMaxJournalPathBytes bytes, and the scratch folder's own
// control files (the folder itself, the journal, the folder of saved bytes). The saved bytes of a
// delete or rewrite are one name directly in that folder, and nothing else may be there.
#pragma once
#include <cstddef>
#include <string>

namespace keldan {

inline constexpr size_t kMaxJournalPathDepth = 128;
inline constexpr size_t kMaxJournalPathBytes = 4095;

enum class PathRefusal {
  None,
  Empty,
  Absolute,        // a leading separator: rooted, UNC or device form
  DriveOrStream,   // ":" anywhere
  DotOrEmptyPart,  // ".", ".." or an empty component
  ControlCharacter,
  ReservedCharacter,   // < > " | ? * or "/"
  TrailingDotOrBlank,  // a component that ends in "." or " "
  DeviceName,          // CON, PRN, AUX, NUL, COM1-9, LPT1-9, CONIN$, CONOUT$ (any extension)
  TooDeep,
  TooLong,
  NotWorkspaceFolder,  // its first component is no folder of the workspace layout
  ControlFile,         // the scratch folder itself, the journal or the folder of saved bytes
  NotSavedBytes,       // a saved-bytes path that is not one name in the folder of saved bytes
};

// What a path is in an entry: a workspace item, or the saved bytes of a delete or rewrite.
enum class JournalPathRole { Item, SavedBytes };

PathRefusal checkJournalPath(const std::string& relative, JournalPathRole role);

// Why, in a few words ("a path through a drive or stream"); "" for None.
std::string pathRefusalText(PathRefusal refusal);

// The journal's form of a full path below root: the part after the root and one separator,
// matched ignoring ASCII case; both are folded first (journal_text.h). "" when the path is not
// below root.
std::string relativeToRoot(const std::string& root, const std::string& path);

// "QIMPETEMP\KELDAN.SAV\" + name: the relative path of saved bytes as an entry keeps it.
std::string savedBytesPath(const std::string& name);
// The name of saved bytes from that path ("" when it is not one).
std::string savedBytesName(const std::string& relative);

// True when a and b (relative paths) are equal or one lies below the other, ignoring ASCII case.
bool journalPathsMeet(const std::string& a, const std::string& b);

}  // namespace keldan
