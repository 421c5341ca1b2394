// The name under which our Windows tools write an output until it is complete: the target's name
// followed by ".part-" + process id + "-" + attempt, beside the target. A tool that is killed
// half way leaves that name, which keldan's restore removes and its mastering refuses; it never
// leaves anything under the target's own name or under a name nobody knows. Windows builds only;
// the POSIX tools use tools/common/temp_output.h (".part-" + six letters or digits).
#pragma once
#include <windows.h>

#include <string>

namespace keldan::tools {

// target + ".part-" + processId + "-" + attempt.
std::wstring unfinishedOutputName(const std::wstring& target, unsigned long processId,
                                  unsigned attempt);

// Creates a new, empty file under the first free unfinished name of `target` (CREATE_NEW, no
// sharing) and returns its handle with the name in `name`; INVALID_HANDLE_VALUE when it cannot
// (GetLastError says why).
HANDLE createUnfinishedOutput(const std::wstring& target, DWORD access, std::wstring& name);

}  // namespace keldan::tools
