// Machine facts on POSIX: processors, memory (64-bit figures), the host's name and word size,
// the x86 identification instruction and time-stamp counter, and the priority boost.
#include "platform/sysfacts.h"

#include <pwd.h>
#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <unistd.h>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
#endif

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <map>
#include <sstream>

namespace keldan::platform {

namespace {

// Values in kB of /proc/meminfo (or /proc/self/status) by key.
std::map<std::string, uint64_t> kilobyteTable(const char* file) {
  std::map<std::string, uint64_t> table;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string key;
    uint64_t value = 0;
    if (!(fields >> key >> value)) continue;  // lines without a number ("Name:", "State:")
    // The colon is dropped so that callers look up "MemAvailable", not "MemAvailable:". A line
    // "VmSize: 2048 kB" stores 2048 under "VmSize"; the unit is not read. A file that cannot be
    // opened gives an empty table, hence the count() checks in memoryFigures.
    if (!key.empty() && key.back() == ':') key.pop_back();
    table[key] = value;
  }
  return table;
}

std::string unquoteOsRelease(const std::string& value) {
  if (value.size() < 2 || (value.front() != '"' && value.front() != '\'')) return value;
  std::string out;
  for (size_t i = 1; i + 1 < value.size(); ++i) {
    // A backslash yields to the character after it, so \" becomes a plain quote. The bound keeps a
    // backslash standing just before the last character as itself, because that last character is
    // the closing quote and is not copied.
    if (value[i] == '\\' && i + 2 < value.size()) ++i;
    out += value[i];
  }
  return out;
}

std::string prettyName(const char* file) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("PRETTY_NAME=", 0) == 0) return unquoteOsRelease(line.substr(12));
  }
  return "";
}

// 128 TiB: the user address space of a 64-bit x86 process.
constexpr uint64_t kDefaultAddressSpace = 1ULL << 47;

// The raw system call does not depend on the C library offering a gettid wrapper.
pid_t currentThreadId() { return static_cast<pid_t>(::syscall(SYS_gettid)); }

}  // namespace

unsigned processorCount() {
  long n = ::sysconf(_SC_NPROCESSORS_ONLN);
  return n > 0 ? static_cast<unsigned>(n) : 1;
}

MemoryFigures memoryFigures() {
  MemoryFigures m;
  struct sysinfo info = {};
  if (::sysinfo(&info) != 0) return m;
  // Memory and swap counts come in units of mem_unit bytes; a zero unit is taken as single bytes,
  // so the products below do not collapse to 0.
  uint64_t unit = info.mem_unit ? info.mem_unit : 1;
  auto meminfo = kilobyteTable("/proc/meminfo");
  m.totalPhysical = info.totalram * unit;
  // MemAvailable includes cache the kernel can reclaim, which freeram leaves out; freeram serves
  // only when the key is absent.
  m.availablePhysical =
      meminfo.count("MemAvailable") ? meminfo["MemAvailable"] * 1024 : info.freeram * unit;
  m.totalPageFile = m.totalPhysical + info.totalswap * unit;
  m.availablePageFile = m.availablePhysical + info.freeswap * unit;
  if (m.totalPhysical > 0) {
    // The min() keeps the unsigned subtraction from wrapping if the two sources disagree. With
    // 1600 total and 400 available, (1600 - 400) * 100 / 1600 gives 75.
    m.loadPercent = static_cast<uint32_t>(
        (m.totalPhysical - std::min(m.availablePhysical, m.totalPhysical)) * 100 / m.totalPhysical);
  }
  struct rlimit limit = {};
  m.totalVirtual = (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
                       ? limit.rlim_cur
                       : kDefaultAddressSpace;
  auto status = kilobyteTable("/proc/self/status");
  uint64_t used = status.count("VmSize") ? status["VmSize"] * 1024 : 0;
  // Clamped to 0, since an unsigned difference would wrap to a huge figure when more is mapped
  // than the limit allows.
  m.availableVirtual = used < m.totalVirtual ? m.totalVirtual - used : 0;
  return m;
}

bool is64BitHost() {
  struct utsname name = {};
  if (::uname(&name) != 0) return sizeof(void*) == 8;
  std::string machine = name.machine;
  // Names such as x86_64, aarch64 and ppc64le contain "64"; s390x and alpha are 64-bit machines
  // whose names do not.
  return machine.find("64") != std::string::npos || machine == "s390x" || machine == "alpha";
}

std::string hostSystemName() {
  std::string name = prettyName("/etc/os-release");
  if (name.empty()) name = prettyName("/usr/lib/os-release");
  if (!name.empty()) return name;
  struct utsname uts = {};
  if (::uname(&uts) != 0) return "";
  return std::string(uts.sysname) + " " + uts.release;
}

std::string accessRepairAccount() {
  const uid_t uid = ::geteuid();
  const struct passwd* pw = ::getpwuid(uid);
  std::string name = pw ? pw->pw_name : "";
  // Letters, digits, '_', '-' and '.' pass, but not a leading '-', which would look like a command
  // option. A name such as "DOM\ann" fails the test and the numeric user id is returned instead,
  // as it is for a user without a passwd entry.
  const bool plain = !name.empty() && name[0] != '-' &&
                     std::all_of(name.begin(), name.end(), [](char c) {
                       return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                              (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
                     });
  return plain ? name : std::to_string(uid);
}

// Linux has neither a Windows version record nor a registry.
bool windowsVersionRecord(WindowsVersionRecord&) { return false; }

RegistryRead readEditionId(std::string& text) {
  text.clear();
  return RegistryRead::KeyMissing;
}

CpuidRegisters cpuid(uint32_t leaf, uint32_t subleaf) {
  CpuidRegisters r;
#if defined(__x86_64__) || defined(__i386__)
  __cpuid_count(leaf, subleaf, r.eax, r.ebx, r.ecx, r.edx);
#else
  (void)leaf;
  (void)subleaf;
#endif
  return r;
}

uint64_t readTimeStampCounter() {
#if defined(__x86_64__) || defined(__i386__)
  return __rdtsc();
#else
  return 0;
#endif
}

// Linux keeps a nice value per thread: the process's is that of its main thread.
PriorityBoost::PriorityBoost() {
  // getpriority may return -1 as a valid nice value, so only errno, cleared beforehand, tells a
  // failure from a result.
  errno = 0;
  savedProcess_ = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::getpid()));
  bool processKnown = errno == 0;
  errno = 0;
  savedThread_ = ::getpriority(PRIO_PROCESS, static_cast<id_t>(currentThreadId()));
  bool threadKnown = errno == 0;
  // Both old values must be known before either is changed, or the destructor would have nothing
  // correct to restore. They are also read before the first raise: on the main thread both calls
  // address the same thread.
  if (!processKnown || !threadKnown) return;
  bool raisedProcess = ::setpriority(PRIO_PROCESS, static_cast<id_t>(::getpid()), -20) == 0;
  bool raisedThread = ::setpriority(PRIO_PROCESS, static_cast<id_t>(currentThreadId()), -20) == 0;
  changed_ = raisedProcess || raisedThread;
}

PriorityBoost::~PriorityBoost() {
  // The thread id is looked up again here, so the object must be destroyed on the thread that
  // created it.
  if (!changed_) return;
  ::setpriority(PRIO_PROCESS, static_cast<id_t>(currentThreadId()), savedThread_);
  ::setpriority(PRIO_PROCESS, static_cast<id_t>(::getpid()), savedProcess_);
}

}  // namespace keldan::platform
