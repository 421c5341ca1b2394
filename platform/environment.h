// This process's environment, which the programs it starts inherit: the way a build step tells a
// tool more than its fixed command line says. Set only while no other thread starts a program.
#pragma once
#include <string>

namespace keldan::platform {

// Sets `name` to `value` (UTF-8); an empty value removes the entry. False when the system refuses.
bool setEnvironmentEntry(const std::string& name, const std::string& value);

}  // namespace keldan::platform
