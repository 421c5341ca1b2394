// The kept WIM under the target's name (see kept_wim_win32.h).
#include "tools/imagex/kept_wim_win32.h"

#include <windows.h>

#include "platform/win32/utf16.h"
#include "tools/common/win_unfinished_output.h"

namespace keldan::tools {

bool placeKeptWim(const std::wstring& earlier, const std::wstring& target, std::string& error) {
  std::wstring unfinished;
  HANDLE reserved = createUnfinishedOutput(target, GENERIC_WRITE, unfinished);
  if (reserved == INVALID_HANDLE_VALUE) {
    error = "cannot create a file beside " + platform::fromWide(target) + ": " +
            platform::systemMessage(GetLastError());
    return false;
  }
  CloseHandle(reserved);
  // The name is ours (it holds our process id): the empty file makes way for the link, and a copy
  // overwrites it.
  const bool linked = DeleteFileW(unfinished.c_str()) &&
                      CreateHardLinkW(unfinished.c_str(), earlier.c_str(), nullptr);
  if (!linked && !CopyFileW(earlier.c_str(), unfinished.c_str(), FALSE)) {
    error = "cannot copy the earlier image " + platform::fromWide(earlier) + ": " +
            platform::systemMessage(GetLastError());
    DeleteFileW(unfinished.c_str());
    return false;
  }
  if (!MoveFileExW(unfinished.c_str(), target.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    error = "cannot rename the kept image to " + platform::fromWide(target) + ": " +
            platform::systemMessage(GetLastError());
    DeleteFileW(unfinished.c_str());
    return false;
  }
  return true;
}

}  // namespace keldan::tools
