// aceFlagsText, aceRightText, aceEntry and rightMask (see ace_text_win32.h).
#include "tools/cacls/ace_text_win32.h"

namespace keldan::tools {
namespace {

// File rights as Windows defines them.
constexpr uint32_t kFullControl = 0x1F01FF;  // FILE_ALL_ACCESS
constexpr uint32_t kChange = 0x1301BF;       // read, write, execute and delete
constexpr uint32_t kRead = 0x1200A9;         // FILE_GENERIC_READ | FILE_GENERIC_EXECUTE
constexpr uint32_t kWrite = 0x120116;        // FILE_GENERIC_WRITE

constexpr uint32_t kGenericAll = 0x10000000, kGenericExecute = 0x20000000,
                   kGenericWrite = 0x40000000, kGenericRead = 0x80000000;

// Adds the file rights behind each generic bit, then drops the top four bits: generic read and
// execute together, 0xA0000000, become 0x1200A9, which is kRead.
uint32_t fileRights(uint32_t mask) {
  if (mask & kGenericAll) mask |= kFullControl;
  if (mask & kGenericRead) mask |= 0x120089;  // FILE_GENERIC_READ
  if (mask & kGenericWrite) mask |= kWrite;
  if (mask & kGenericExecute) mask |= 0x1200A0;  // FILE_GENERIC_EXECUTE
  return mask & 0x0FFFFFFF;
}

// Every bit must be present, because read and write share bits (0x120000) and a mere overlap would
// prove neither.
bool holds(uint32_t mask, uint32_t rights) { return (mask & rights) == rights; }

}  // namespace

std::string aceFlagsText(unsigned aceFlags) {
  // The order of the tests is the order of the text: 0x13 gives "(OI)(CI)(ID)".
  std::string text;
  if (aceFlags & 0x1) text += "(OI)";
  if (aceFlags & 0x2) text += "(CI)";
  if (aceFlags & 0x8) text += "(IO)";
  if (aceFlags & 0x10) text += "(ID)";
  return text;
}

std::string aceRightText(uint32_t mask, bool allowed) {
  // A denying entry shows N whatever its mask is.
  if (!allowed) return "N";
  const uint32_t rights = fileRights(mask);
  // The largest right comes first, because full control contains change, and change contains both
  // read and write: tested for read first, 0x1F01FF would show as R.
  if (holds(rights, kFullControl)) return "F";
  if (holds(rights, kChange)) return "C";
  if (holds(rights, kRead)) return "R";
  if (holds(rights, kWrite)) return "W";
  return "(special access:)";
}

std::string aceEntry(const std::string& trustee, unsigned aceFlags, uint32_t mask, bool allowed) {
  // Everyone with flags 0x3 and mask 0x1F01FF gives "Everyone:(OI)(CI)F".
  return trustee + ":" + aceFlagsText(aceFlags) + aceRightText(mask, allowed);
}

uint32_t rightMask(CaclsRight right) {
  switch (right) {
    case CaclsRight::Full:
      return kFullControl;
    case CaclsRight::Change:
      return kChange;
    case CaclsRight::Read:
      return kRead;
    case CaclsRight::Write:
      return kWrite;
    case CaclsRight::None:
      return 0;
  }
  return 0;
}

}  // namespace keldan::tools
