// The Windows identification of the running system. Where the platform gives a Windows version
// record (the Windows build), the naming runs on the real facts; a host without one (Linux) answers
// with its own name. The 64-bit answer is the platform's.
#include "sysinfo/windows_version.h"

#include "platform/sysfacts.h"

namespace keldan::sysinfo {

namespace {

RegistryValue editionIdOfSystem() {
  RegistryValue value;
  switch (platform::readEditionId(value.text)) {
    case platform::RegistryRead::KeyMissing:
      value.kind = RegistryValue::Kind::KeyMissing;
      break;
    case platform::RegistryRead::ValueMissing:
      value.kind = RegistryValue::Kind::Missing;
      break;
    case platform::RegistryRead::String:
      value.kind = RegistryValue::Kind::String;
      break;
    case platform::RegistryRead::OtherType:
      value.kind = RegistryValue::Kind::OtherType;
      break;
  }
  return value;
}

}  // namespace

bool is64BitWindows() { return platform::is64BitHost(); }

void windowsVersionName(std::string& name) {
  platform::WindowsVersionRecord record;
  if (!platform::windowsVersionRecord(record)) {
    name = platform::hostSystemName();
    return;
  }
  WindowsFacts facts;
  facts.version = VersionRecord{record.majorVersion, record.minorVersion, record.platformId,
                                record.servicePack,  record.suiteMask,    record.productType};
  facts.serverR2Metric = record.serverR2Metric;
  facts.is64Bit = is64BitWindows();
  facts.editionId = editionIdOfSystem;
  name = windowsVersionName(facts);
}

}  // namespace keldan::sysinfo
