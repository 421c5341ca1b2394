// Machine facts on Windows: processors, memory status (64-bit figures), the 64-bit test through
// entry points looked up at run time, the version record, the EditionID value, the x86
// identification instruction and time-stamp counter, and the priority boost.
#include "platform/sysfacts.h"

#include <cpuid.h>
#include <windows.h>
#include <x86intrin.h>

#include <vector>

#include "platform/win32/wide.h"

namespace keldan::platform {

namespace {

// Reads facts about the machine from Win32 calls and the registry, and raises the priority of the
// process and thread for the lifetime of an object. The registry readers go through
// currentVersionValue, which hands back a type and raw bytes; registryText turns the bytes into
// UTF-8 after the caller has checked the type. The functions share no state. PriorityBoost alone
// depends on order: its constructor saves and raises, its destructor puts back.
const wchar_t kCurrentVersionKey[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";

// A value of the CurrentVersion key: its type and bytes; false when the key does not open.
bool currentVersionValue(const wchar_t* name, DWORD& type, std::vector<BYTE>& data, bool& found) {
  HKEY key;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kCurrentVersionKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  DWORD size = 0;
  // This query passes no buffer and learns only the type and size; the next one fetches the bytes.
  // A value that grows in between makes the second query fail and counts as not found.
  found = ::RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS;
  // Registry strings may be stored without a terminator, so two zero bytes follow the data: an
  // unterminated "Pro" takes 6 bytes and gets a buffer of 8.
  data.assign(size + 2, 0);
  if (found)
    found = ::RegQueryValueExW(key, name, nullptr, &type, data.data(), &size) == ERROR_SUCCESS;
  ::RegCloseKey(key);
  // True says only that the key opened. The caller must look at `found` as well, which is how
  // readEditionId tells KeyMissing from ValueMissing.
  return true;
}

std::string registryText(const std::vector<BYTE>& data) {
  return fromWide(reinterpret_cast<const wchar_t*>(data.data()));
}

}  // namespace

unsigned processorCount() {
  SYSTEM_INFO info;
  ::GetSystemInfo(&info);
  return info.dwNumberOfProcessors > 0 ? info.dwNumberOfProcessors : 1;
}

MemoryFigures memoryFigures() {
  MemoryFigures m;
  MEMORYSTATUSEX status = {};
  status.dwLength = sizeof status;
  if (!::GlobalMemoryStatusEx(&status)) return m;
  m.loadPercent = status.dwMemoryLoad;
  m.totalPhysical = status.ullTotalPhys;
  m.availablePhysical = status.ullAvailPhys;
  m.totalPageFile = status.ullTotalPageFile;
  m.availablePageFile = status.ullAvailPageFile;
  m.totalVirtual = status.ullTotalVirtual;
  m.availableVirtual = status.ullAvailVirtual;
  return m;
}

bool is64BitHost() {
  // A 64-bit build (the Wine tests' build) runs only on a 64-bit Windows.
  if (sizeof(void*) == 8) return true;
  using IsWow64Process_t = BOOL(WINAPI*)(HANDLE, PBOOL);
  using GetNativeSystemInfo_t = void(WINAPI*)(LPSYSTEM_INFO);
  HMODULE kernel32 = ::GetModuleHandleW(L"KERNEL32.DLL");
  if (kernel32 == nullptr) kernel32 = ::LoadLibraryW(L"KERNEL32.DLL");
  if (kernel32 == nullptr) return false;
  // Both entry points are looked up by name because a static import would keep the program from
  // starting on a Windows that lacks them.
  auto isWow64 = reinterpret_cast<IsWow64Process_t>(
      reinterpret_cast<void*>(::GetProcAddress(kernel32, "IsWow64Process")));
  auto nativeInfo = reinterpret_cast<GetNativeSystemInfo_t>(
      reinterpret_cast<void*>(::GetProcAddress(kernel32, "GetNativeSystemInfo")));
  if (isWow64 == nullptr) return false;
  BOOL wow64 = FALSE;
  isWow64(::GetCurrentProcess(), &wow64);
  // wow64 stays FALSE when the call fails, so a failure reads as a 32-bit host.
  if (!wow64 || nativeInfo == nullptr) return false;
  SYSTEM_INFO info = {};
  // GetSystemInfo would describe the emulated x86 processor to a WOW64 process; the native call
  // reports the real one.
  nativeInfo(&info);
  return info.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64 ||
         info.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_IA64;
}

std::string hostSystemName() {
  DWORD type = 0;
  std::vector<BYTE> data;
  bool found = false;
  if (!currentVersionValue(L"ProductName", type, data, found) || !found || type != REG_SZ)
    return "Windows";
  return registryText(data);
}

// Windows keeps the described grant to Everyone.
std::string accessRepairAccount() { return ""; }

bool windowsVersionRecord(WindowsVersionRecord& record) {
  OSVERSIONINFOEXW info = {};
  // The size tells GetVersionExW that the extended structure was passed; the suite mask and
  // product type exist only there.
  info.dwOSVersionInfoSize = sizeof info;
  // From Windows 8.1 on, the version reported here depends on which systems the program's manifest
  // names.
  if (!::GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&info))) return false;
  record.majorVersion = info.dwMajorVersion;
  record.minorVersion = info.dwMinorVersion;
  record.platformId = info.dwPlatformId;
  record.servicePack = fromWide(info.szCSDVersion);
  record.suiteMask = info.wSuiteMask;
  record.productType = info.wProductType;
  record.serverR2Metric = ::GetSystemMetrics(SM_SERVERR2);
  return true;
}

RegistryRead readEditionId(std::string& text) {
  // Cleared first, so that no result but String can leave text behind.
  text.clear();
  DWORD type = 0;
  std::vector<BYTE> data;
  bool found = false;
  if (!currentVersionValue(L"EditionID", type, data, found)) return RegistryRead::KeyMissing;
  if (!found) return RegistryRead::ValueMissing;
  if (type != REG_SZ && type != REG_EXPAND_SZ) return RegistryRead::OtherType;
  text = registryText(data);
  return RegistryRead::String;
}

CpuidRegisters cpuid(uint32_t leaf, uint32_t subleaf) {
  CpuidRegisters r;
  // The leaf is not compared with the highest one the processor supports; a caller learns that
  // limit from leaf 0.
  __cpuid_count(leaf, subleaf, r.eax, r.ebx, r.ecx, r.edx);
  return r;
}

// The read is not serialised, so the processor may reorder it with neighbouring instructions.
uint64_t readTimeStampCounter() { return __rdtsc(); }

PriorityBoost::PriorityBoost() {
  savedProcess_ = static_cast<int>(::GetPriorityClass(::GetCurrentProcess()));
  savedThread_ = ::GetThreadPriority(::GetCurrentThread());
  // Without both old values nothing could be put back, so nothing is raised.
  if (savedProcess_ == 0 || savedThread_ == THREAD_PRIORITY_ERROR_RETURN) return;
  // Without the privilege for the real-time class Windows grants the high class instead and still
  // reports success.
  bool raisedProcess = ::SetPriorityClass(::GetCurrentProcess(), REALTIME_PRIORITY_CLASS) != 0;
  bool raisedThread = ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL) != 0;
  changed_ = raisedProcess || raisedThread;
}

// Restores the priority of the calling thread, so the object must be destroyed on the thread that
// created it.
PriorityBoost::~PriorityBoost() {
  if (!changed_) return;
  ::SetThreadPriority(::GetCurrentThread(), savedThread_);
  ::SetPriorityClass(::GetCurrentProcess(), static_cast<DWORD>(savedProcess_));
}

}  // namespace keldan::platform
