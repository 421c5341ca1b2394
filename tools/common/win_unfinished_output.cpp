// Unfinished output names of the Windows tools (see win_unfinished_output.h).
#include "tools/common/win_unfinished_output.h"

namespace keldan::tools {

namespace {

// Claims a new file beside the target by trying numbered names, at most this many, until one can
// be created. CREATE_NEW makes the check and the creation one step, so an existing file is never
// overwritten.
constexpr unsigned kAttempts = 100;

}  // namespace

std::wstring unfinishedOutputName(const std::wstring& target, unsigned long processId,
                                  unsigned attempt) {
  return target + L".part-" + std::to_wstring(processId) + L"-" + std::to_wstring(attempt);
}

HANDLE createUnfinishedOutput(const std::wstring& target, DWORD access, std::wstring& name) {
  for (unsigned attempt = 0; attempt < kAttempts; ++attempt) {
    // For target a.wim in process 1234 the names are a.wim.part-1234-0, then a.wim.part-1234-1.
    const std::wstring candidate = unfinishedOutputName(target, GetCurrentProcessId(), attempt);
    HANDLE h = CreateFileW(candidate.c_str(), access, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      name = candidate;
      return h;
    }
    // Only a taken name is worth another number.
    if (GetLastError() != ERROR_FILE_EXISTS) break;
  }
  return INVALID_HANDLE_VALUE;
}

}  // namespace keldan::tools
