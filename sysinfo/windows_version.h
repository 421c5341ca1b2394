// The Windows identification: whether the running Windows is a 64-bit one and what it is called.
//
// The naming and the 64-bit decision are pure functions over the facts Windows gives (version
// record, the SM_SERVERR2 metric, the native architecture, the EditionID registry value). The
// running-system functions answer for the host: on Windows from its real facts; on Linux, which
// has no version record, a 64-bit host and the host's name.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace keldan::sysinfo {

// The fields of the extended version record that the naming reads.
struct VersionRecord {
  uint32_t majorVersion = 0;
  uint32_t minorVersion = 0;
  uint32_t platformId = 0;
  std::string servicePack;  // up to its first zero byte
  uint16_t suiteMask = 0;
  uint8_t productType = 0;  // 1 workstation, 2 domain controller, 3 server
};

// The EditionID value under HKLM\SOFTWARE\Microsoft\Windows NT\CurrentVersion.
struct RegistryValue {
  enum class Kind {
    KeyMissing,  // the key does not open: nothing is appended
    Missing,     // the key opens, the value is absent: reads as empty
    String,
    OtherType,  // not a string: the read fails
  } kind = Kind::KeyMissing;
  std::string text;
};
using EditionIdReader = std::function<RegistryValue()>;

struct WindowsFacts {
  std::optional<VersionRecord> version;  // empty when the version call failed
  int serverR2Metric = 0;                // GetSystemMetrics(SM_SERVERR2)
  bool is64Bit = false;                  // is64BitWindows
  EditionIdReader editionId;             // asked for major version 6 only
};

// What the 64-bit test finds on the system.
struct Wow64Facts {
  bool kernel32Handle = false;
  bool hasIsWow64Process = false;
  bool hasGetNativeSystemInfo = false;
  bool isWow64 = false;             // IsWow64Process for the current process
  uint16_t nativeArchitecture = 0;  // 9 x64, 6 Itanium
};

constexpr uint16_t kArchitectureAmd64 = 9;
constexpr uint16_t kArchitectureIa64 = 6;

bool is64BitWindows(const Wow64Facts& facts);

// The display name, e.g. "Windows 7 Ultimate X64 Service Pack 1"; "None" when the version is
// not known. A failing registry read ends the naming with what was built so far.
std::string windowsVersionName(const WindowsFacts& facts);

// The running system: on Linux, whether the host is 64-bit (computed afresh on every call).
bool is64BitWindows();
// The running system's display name: on Linux, the host's name.
void windowsVersionName(std::string& name);

}  // namespace keldan::sysinfo
