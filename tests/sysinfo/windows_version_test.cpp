// Naming of Windows versions and the 64-bit decision, over tables of version records.
#include <gtest/gtest.h>

#include "sysinfo/windows_version.h"

namespace keldan::sysinfo {
namespace {

using Kind = RegistryValue::Kind;

// Feeds made-up system facts to the naming function and the 64-bit decision, so each outcome can
// be tested without the Windows release it belongs to. A table row holds a version record, the
// server R2 metric, the 64-bit flag, a registry answer and the exact name expected; the loop
// copies them into a WindowsFacts, whose edition is a callback and not a value. That callback also
// lets a test count registry reads. Rows share no state, so they can be added or moved freely.
struct NameCase {
  const char* what;
  VersionRecord record;
  int serverR2;
  bool is64;
  RegistryValue edition;
  const char* expected;
};

// The platform defaults to 2, the NT family; the 95, 98 and Me rows pass 1. Version 4.0 needs the
// difference: with 1 it is named Windows 95, with 2 Windows NT 4.0.
VersionRecord rec(uint32_t major, uint32_t minor, uint8_t type, uint16_t suite,
                  const std::string& sp, uint32_t platform = 2) {
  VersionRecord v;
  v.majorVersion = major;
  v.minorVersion = minor;
  v.platformId = platform;
  v.productType = type;
  v.suiteMask = suite;
  // The text may hold a zero in its middle. The last row passes 19 bytes, 14 of text, a zero and 4
  // more, and the name must stop at the zero.
  v.servicePack = sp;
  return v;
}

// A missing key is not the same as a missing value. Without the key the edition and its space drop
// out, "Windows 7 Service Pack 1"; with the key but no value an empty edition stays, so two spaces
// follow the 7.
const RegistryValue kNoKey{Kind::KeyMissing, ""};
RegistryValue edition(const char* text) { return {Kind::String, text}; }

// Spaces are part of the expected text: from 5.0 up a space stands before the service pack even
// when that is empty, as in "Windows 7 Professional ". Suite masks are partly bits and partly
// whole values. On 2003, 0x82 gives Datacenter and 0x402 Enterprise, but Home Server needs exactly
// 0x8000, since 0x8100 falls back to Standard. On NT 4, 0x2 is Advanced Server while 0x3 is plain
// Server.
const NameCase kNames[] = {
    {"7 x64 SP1", rec(6, 1, 1, 0x100, "Service Pack 1"), 0, true, edition("Ultimate"),
     "Windows 7 Ultimate X64 Service Pack 1"},
    {"XP SP3", rec(5, 1, 1, 0, "Service Pack 3"), 0, false, kNoKey,
     "Windows XP Professional Service Pack 3"},
    {"XP Home", rec(5, 1, 1, 0x200, "Service Pack 2"), 0, false, kNoKey,
     "Windows XP Home Edition Service Pack 2"},
    {"7 without SP", rec(6, 1, 1, 0, ""), 0, false, edition("Professional"),
     "Windows 7 Professional "},
    {"8.1 reports 6.2", rec(6, 2, 1, 0, ""), 0, true, edition("Core"), "Windows 8 Core X64 "},
    {"Server 8", rec(6, 2, 3, 0, ""), 0, true, edition("ServerStandard"),
     "Windows Server 8 ServerStandard X64 "},
    {"Vista", rec(6, 0, 1, 0, "Service Pack 2"), 0, false, edition("Business"),
     "Windows Vista Business Service Pack 2"},
    {"2008 DC", rec(6, 0, 2, 0, "Service Pack 2"), 0, false, edition("ServerEnterprise"),
     "Windows Server 2008 ServerEnterprise Service Pack 2"},
    {"2008 R2", rec(6, 1, 3, 0, "Service Pack 1"), 0, true, edition("ServerDatacenter"),
     "Windows Server 2008 R2 ServerDatacenter X64 Service Pack 1"},
    {"6.3 has no row", rec(6, 3, 1, 0, ""), 0, false, edition("Professional"),
     "Windows None Professional "},
    {"EditionID key missing", rec(6, 1, 1, 0, "Service Pack 1"), 0, false, kNoKey,
     "Windows 7 Service Pack 1"},
    {"EditionID value missing",
     rec(6, 1, 1, 0, "Service Pack 1"),
     0,
     false,
     {Kind::Missing, ""},
     "Windows 7  Service Pack 1"},
    {"EditionID not a string",
     rec(6, 1, 1, 0, "Service Pack 1"),
     0,
     true,
     {Kind::OtherType, ""},
     "7"},
    {"2003 Standard", rec(5, 2, 3, 0, "Service Pack 2"), 0, false, kNoKey,
     "Windows Server 2003 Standard Edition Service Pack 2"},
    {"2003 R2 Datacenter", rec(5, 2, 3, 0x82, "Service Pack 2"), 1, false, kNoKey,
     "Windows Server 2003 R2 Datacenter Edition Service Pack 2"},
    {"2003 Enterprise", rec(5, 2, 3, 0x402, "Service Pack 1"), 0, false, kNoKey,
     "Windows Server 2003 Enterprise Edition Service Pack 1"},
    {"2003 R2 Web", rec(5, 2, 3, 0x400, ""), 1, false, kNoKey,
     "Windows Server 2003 R2 Web Edition "},
    {"Home Server", rec(5, 2, 3, 0x8000, "Service Pack 2"), 1, false, kNoKey,
     "Windows 2003 Home Server Service Pack 2"},
    {"Home Server bit with others", rec(5, 2, 3, 0x8100, ""), 0, false, kNoKey,
     "Windows Server 2003 Standard Edition "},
    {"XP x64 is 5.2", rec(5, 2, 1, 0, "Service Pack 2"), 0, true, kNoKey,
     "Windows Server 2003 Standard Edition X64 Service Pack 2"},
    {"2000 Pro", rec(5, 0, 1, 0, "Service Pack 4"), 0, false, kNoKey,
     "Windows 2000 Professional Service Pack 4"},
    {"2000 Datacenter", rec(5, 0, 3, 0x82, ""), 0, false, kNoKey,
     "Windows 2000 Datacenter Server "},
    {"2000 Advanced", rec(5, 0, 3, 0x2, ""), 0, false, kNoKey, "Windows 2000 Advanced Server "},
    {"2000 Server", rec(5, 0, 3, 0x10, ""), 0, false, kNoKey, "Windows 2000 Server "},
    {"2000 DC", rec(5, 0, 2, 0, "Service Pack 4"), 0, false, kNoKey, "Windows None Service Pack 4"},
    {"95 OSR2 B", rec(4, 0, 0, 0, " B", 1), 0, false, kNoKey, "Windows 95 OSR2"},
    {"95 OSR2 C", rec(4, 0, 0, 0, " C", 1), 0, false, kNoKey, "Windows 95 OSR2"},
    {"95", rec(4, 0, 0, 0, " A", 1), 0, false, kNoKey, "Windows 95"},
    {"NT 4 Workstation", rec(4, 0, 1, 0, "Service Pack 6"), 0, false, kNoKey,
     "Windows NT Workstation 4.0"},
    {"NT 4 Advanced", rec(4, 0, 3, 0x2, ""), 0, false, kNoKey, "Windows NT Advanced Server 4.0"},
    {"NT 4 Server", rec(4, 0, 3, 0x3, ""), 0, false, kNoKey, "Windows NT Server 4.0"},
    {"98 SE", rec(4, 10, 0, 0, " A", 1), 0, false, kNoKey, "Windows 98 SE"},
    {"98", rec(4, 10, 0, 0, "", 1), 0, false, kNoKey, "Windows 98"},
    {"98 as 4.1", rec(4, 1, 0, 0, " A", 1), 0, false, kNoKey, "Windows 98 SE"},
    {"Me", rec(4, 90, 0, 0, "", 1), 0, false, kNoKey, "Windows Me"},
    {"NT 3.51", rec(3, 51, 1, 0, ""), 0, true, kNoKey, "Windows NT 3.51 X64"},
    {"10.0 has no row", rec(10, 0, 1, 0, ""), 0, true, kNoKey, "Windows None X64 "},
    {"SP text ends at zero", rec(5, 1, 1, 0, std::string("Service Pack 1\0junk", 19)), 0, false,
     kNoKey, "Windows XP Professional Service Pack 1"},
};

TEST(WindowsVersionName, EditionTable) {
  for (const NameCase& c : kNames) {
    WindowsFacts facts;
    facts.version = c.record;
    facts.serverR2Metric = c.serverR2;
    facts.is64Bit = c.is64;
    // The row is captured by reference, which holds because facts is gone before the loop moves to
    // the next row.
    facts.editionId = [&c] { return c.edition; };
    EXPECT_EQ(windowsVersionName(facts), c.expected) << c.what;
  }
}

// With no version record the name is a bare "None", and the 64-bit flag adds nothing. A version
// that is known but has no row gives "Windows None X64 " instead.
TEST(WindowsVersionName, FailedVersionCallGivesNone) {
  WindowsFacts facts;
  facts.is64Bit = true;
  EXPECT_EQ(windowsVersionName(facts), "None");
}

TEST(WindowsVersionName, RegistryReadOnlyForMajorVersionSix) {
  for (uint32_t major : {4u, 5u, 6u, 10u}) {
    int reads = 0;
    WindowsFacts facts;
    facts.version = rec(major, 1, 1, 0, "");
    // The counter sits inside the callback, so it shows whether the registry was asked at all,
    // whatever name comes out.
    facts.editionId = [&reads] {
      ++reads;
      return RegistryValue{Kind::String, "X"};
    };
    windowsVersionName(facts);
    // Major version 6 must read exactly once, and 4, 5 and 10 not at all, although the callback
    // would have answered them.
    EXPECT_EQ(reads, major == 6 ? 1 : 0) << major;
  }
}

TEST(Is64BitWindows, NativeArchitectureUnderWow64) {
  // The initialisers go by position: kernel32 found, IsWow64Process found, GetNativeSystemInfo
  // found, running under Wow64, then the processor architecture. Only 9 (x64) and 6 (Itanium)
  // count as 64-bit here; 12 (ARM64) does not, and one missing function gives false even when the
  // architecture says 9.
  struct Case {
    const char* what;
    Wow64Facts facts;
    bool expected;
  } cases[] = {
      {"x64", {true, true, true, true, 9}, true},
      {"Itanium", {true, true, true, true, 6}, true},
      {"32-bit Windows", {true, true, true, false, 0}, false},
      {"ARM64 native", {true, true, true, true, 12}, false},
      {"no kernel32", {false, true, true, true, 9}, false},
      {"no IsWow64Process", {true, false, true, true, 9}, false},
      {"no GetNativeSystemInfo", {true, true, false, true, 9}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(is64BitWindows(c.facts), c.expected) << c.what;
}

}  // namespace
}  // namespace keldan::sysinfo
