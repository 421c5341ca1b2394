// The BCD store of the hidden U+ variant (catalogue row BCDUJ) as a registry key tree:
// a boot manager without a menu whose only entry is a boot-sector application "DirER"
// that loads \AXPE\QIMUJ from the boot device. Writing the hive is regf_writer's job.
#pragma once

#include "boot/regf_writer.h"

namespace keldan::boot {

constexpr const char* kBootMgrGuid = "{9dea862c-5cdd-4e70-acc1-f32b344d4795}";
constexpr const char* kDirErGuid = "{5d1e8f3a-7b42-4c96-a0e3-91c4b7d26f58}";
constexpr const char* kDirErPath = "\\AXPE\\QIMUJ";
constexpr const char* kDirErDescription = "DirER";
constexpr uint32_t kBcdujSize = 28672;

// Element data of "device boot": the device the boot manager itself was started from.
std::vector<uint8_t> bootDeviceElement();

RegKey bcdujStore();

}  // namespace keldan::boot
