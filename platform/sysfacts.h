// Facts about the machine: processors, memory, the host system and the processor's own
// identification and time-stamp counter.
#pragma once
#include <cstdint>
#include <string>

namespace keldan::platform {

struct CpuidRegisters {
  uint32_t eax = 0, ebx = 0, ecx = 0, edx = 0;
};

struct MemoryFigures {  // byte counts are 64-bit
  uint32_t loadPercent = 0;
  uint64_t totalPhysical = 0, availablePhysical = 0;
  uint64_t totalPageFile = 0, availablePageFile = 0;
  uint64_t totalVirtual = 0, availableVirtual = 0;
};

unsigned processorCount();
MemoryFigures memoryFigures();

// True on a 64-bit host (the kernel's machine name on POSIX; on Windows a 32-bit process under
// the 64-bit subsystem of an x64 or Itanium Windows, asked through IsWow64Process and
// GetNativeSystemInfo looked up at run time; a 64-bit process, which runs only there).
bool is64BitHost();

// Display name of the running system: on POSIX the PRETTY_NAME of /etc/os-release, on Windows
// the product name the system keeps in its registry.
std::string hostSystemName();

// The account the access-rights repair grants. "" on Windows, where the described grant to
// Everyone applies. On POSIX the user the program runs as (its name when that is a plain one of
// letters, digits, "_", "-" and ".", else its number): there a grant to Everyone would make every
// file of the trees writable by all, so only the running user is given what it needs.
std::string accessRepairAccount();

// The facts of the running Windows that its display name is built from: the extended version
// record (GetVersionEx; a program without a compatibility manifest sees 6.2 on Windows 8.1 and
// later) and the SM_SERVERR2 metric. False on a host that has no Windows version record (POSIX).
struct WindowsVersionRecord {
  uint32_t majorVersion = 0, minorVersion = 0, platformId = 0;
  std::string servicePack;  // UTF-8, up to its first zero
  uint16_t suiteMask = 0;
  uint8_t productType = 0;
  int serverR2Metric = 0;
};
bool windowsVersionRecord(WindowsVersionRecord& record);

// The string value "EditionID" under HKLM\SOFTWARE\Microsoft\Windows NT\CurrentVersion. On a
// host without a registry the key is missing.
enum class RegistryRead { KeyMissing, ValueMissing, String, OtherType };
RegistryRead readEditionId(std::string& text);

// The processor identification instruction for a leaf and sub-leaf; all zero where there is none.
CpuidRegisters cpuid(uint32_t leaf, uint32_t subleaf = 0);
// The time-stamp counter; 0 where there is none.
uint64_t readTimeStampCounter();

// Raises the process and the calling thread to the highest priority the host allows, and puts
// both back when the object goes away (thread first, then process).
class PriorityBoost {
 public:
  PriorityBoost();
  ~PriorityBoost();
  PriorityBoost(const PriorityBoost&) = delete;
  PriorityBoost& operator=(const PriorityBoost&) = delete;

 private:
  int savedProcess_ = 0;
  int savedThread_ = 0;
  bool changed_ = false;
};

}  // namespace keldan::platform
