// Naming of a Windows version from its version record, and the 64-bit decision.
#include "sysinfo/windows_version.h"

namespace keldan::sysinfo {
namespace {

// Builds a Windows display name by choosing an edition from the major version, then the minor
// version, then product type, suite bits or a service-pack letter. The public naming function puts
// "Windows " before that edition and may add the EditionID text, " X64" and the service pack, in
// that order. The 64-bit decision is a separate function, and the naming sees only a flag in its
// facts.
constexpr uint16_t kSuiteEnterprise = 0x2;
constexpr uint16_t kSuiteDatacenter = 0x80;
constexpr uint16_t kSuitePersonal = 0x200;
constexpr uint16_t kSuiteBlade = 0x400;
constexpr uint16_t kSuiteHomeServer = 0x8000;
constexpr uint8_t kWorkstation = 1;
constexpr uint8_t kServer = 3;

bool hasSuite(const VersionRecord& v, uint16_t bit) { return (v.suiteMask & bit) != 0; }

// The second character of the service-pack text (a zero byte when it is shorter).
char servicePackLetter(const VersionRecord& v) {
  return v.servicePack.size() > 1 ? v.servicePack[1] : '\0';
}

std::string name40(const VersionRecord& v) {
  if (v.platformId == 1) {
    const char c = servicePackLetter(v);
    return c == 'B' || c == 'C' ? "95 OSR2" : "95";
  }
  if (v.platformId != 2) return "None";
  if (v.productType == kWorkstation) return "NT Workstation 4.0";
  // The whole mask is compared here, not one bit: 0x2 gives the Advanced name, 0x82 the plain one.
  if (v.productType == kServer)
    return v.suiteMask == kSuiteEnterprise ? "NT Advanced Server 4.0" : "NT Server 4.0";
  return "None";
}

std::string name50(const VersionRecord& v) {
  if (v.productType == kWorkstation) return "2000 Professional";
  if (v.productType != kServer) return "None";
  // Datacenter is tested before Enterprise because a mask may carry both bits: 0x82 must end as
  // Datacenter.
  if (hasSuite(v, kSuiteDatacenter)) return "2000 Datacenter Server";
  if (hasSuite(v, kSuiteEnterprise)) return "2000 Advanced Server";
  return "2000 Server";
}

std::string name52(const VersionRecord& v, int serverR2Metric) {
  const std::string base = serverR2Metric != 0 ? "Server 2003 R2" : "Server 2003";
  if (hasSuite(v, kSuiteDatacenter)) return base + " Datacenter Edition";
  if (hasSuite(v, kSuiteEnterprise)) return base + " Enterprise Edition";
  if (hasSuite(v, kSuiteBlade)) return base + " Web Edition";
  if (v.suiteMask == kSuiteHomeServer) return "2003 Home Server";
  return base + " Standard Edition";
}

std::string name6x(const VersionRecord& v) {
  // Only type 1 counts as a workstation, so a domain controller (2) with minor version 1 is named
  // "Server 2008 R2".
  const bool workstation = v.productType == kWorkstation;
  switch (v.minorVersion) {
    case 0:
      return workstation ? "Vista" : "Server 2008";
    case 1:
      return workstation ? "7" : "Server 2008 R2";
    case 2:
      return workstation ? "8" : "Server 8";
    default:
      return "None";
  }
}

// Windows 98 and Me report the minor versions 10 and 90 (4.10, 4.90); 1 and 9 are read the
// same way.
std::string editionName(const VersionRecord& v, int serverR2Metric) {
  const uint32_t minor = v.minorVersion;
  switch (v.majorVersion) {
    case 3:
      return minor == 51 ? "NT 3.51" : "None";
    case 4:
      if (minor == 0) return name40(v);
      if (minor == 1 || minor == 10) return servicePackLetter(v) == 'A' ? "98 SE" : "98";
      if (minor == 9 || minor == 90) return "Me";
      return "None";
    case 5:
      if (minor == 0) return name50(v);
      if (minor == 1) return hasSuite(v, kSuitePersonal) ? "XP Home Edition" : "XP Professional";
      if (minor == 2) return name52(v, serverR2Metric);
      return "None";
    case 6:
      return name6x(v);
    default:
      return "None";
  }
}

}  // namespace

bool is64BitWindows(const Wow64Facts& f) {
  // A missing handle or function counts as not 64-bit, so the later fields matter only when the
  // calls that fill them exist.
  if (!f.kernel32Handle || !f.hasIsWow64Process) return false;
  if (!f.isWow64 || !f.hasGetNativeSystemInfo) return false;
  return f.nativeArchitecture == kArchitectureAmd64 || f.nativeArchitecture == kArchitectureIa64;
}

std::string windowsVersionName(const WindowsFacts& facts) {
  if (!facts.version) return "None";
  const VersionRecord& v = *facts.version;
  std::string name = editionName(v, facts.serverR2Metric);
  // The reader may be unset, and calling an empty std::function would throw.
  if (v.majorVersion == 6 && facts.editionId) {
    const RegistryValue edition = facts.editionId();
    // This return comes before the prefix is added, so a 6.1 workstation is then called just "7".
    if (edition.kind == RegistryValue::Kind::OtherType) return name;  // the read failed
    if (edition.kind != RegistryValue::Kind::KeyMissing) name += " " + edition.text;
  }
  name = "Windows " + name;
  if (facts.is64Bit) name += " X64";
  // When there is no zero byte, find returns npos and substr keeps the whole text.
  if (v.majorVersion >= 5) name += " " + v.servicePack.substr(0, v.servicePack.find('\0'));
  return name;
}

}  // namespace keldan::sysinfo
