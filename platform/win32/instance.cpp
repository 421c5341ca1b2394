// The single-instance rule on Windows: another instance is a top-level window of the program's
// window class (any title), as the program has always looked for it. A run without a window
// (headless) holds a named mutex of the same name for its whole life, and every run checks that
// too, so that windowless runs exclude each other as well. KELDAN_INSTANCE, when set, replaces
// the name (for tests that run side by side).
#include "platform/instance.h"

#include <windows.h>

#include <cstdlib>
#include <mutex>
#include <set>

#include "platform/win32/wide.h"

namespace keldan::platform {

bool claimSingleInstance(const std::string& windowClass, const std::string& /*description*/) {
  static std::mutex guard;
  static std::set<std::string> held;  // names this process already holds
  const char* over = std::getenv("KELDAN_INSTANCE");
  std::string name = (over && *over) ? over : windowClass;
  std::lock_guard<std::mutex> lock(guard);
  if (held.count(name)) return true;
  std::wstring wide = toWide(name);
  if (::FindWindowW(wide.c_str(), nullptr) != nullptr) return false;
  std::wstring mutexName = L"Local\\keldan-instance-" + wide;
  HANDLE mutex = ::CreateMutexW(nullptr, FALSE, mutexName.c_str());
  if (mutex == nullptr) return false;
  if (::GetLastError() == ERROR_ALREADY_EXISTS) {
    ::CloseHandle(mutex);
    return false;
  }
  held.insert(name);  // the handle stays open until the process ends
  return true;
}

// The running window's workspace is not asked for here; nothing to tell.
std::string runningInstance(const std::string&) { return ""; }

}  // namespace keldan::platform
