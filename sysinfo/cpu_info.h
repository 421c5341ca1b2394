// The processor identification: identifies the processor that runs the build - vendor, brand
// string, instruction set features and clock - through the identification instruction, the
// time-stamp counter and the performance counter. The decoding itself lives in cpu_decode.h.
#pragma once
#include <cstdint>
#include <string>

#include "sysinfo/cpu_decode.h"

namespace keldan::sysinfo {

// The identification instruction for a leaf, sub-leaf 0.
CpuidRegisters cpuidQuery(uint32_t leaf);

// Sets vendor to the short name of the processor's identifier; leaves it unchanged when the
// identifier is not in the table.
void cpuVendorName(std::string& vendor);

std::string cpuBrandString();  // up to 48 characters, leading blanks kept
std::string cpuFeatureList();  // untrimmed; callers trim
bool cpuHasAvx2();

// Clock in MHz from a 1/16-second busy wait on the performance counter with the priority raised
// (and put back before returning); 0 when the host has no time-stamp counter.
int cpuSpeedMHz();

}  // namespace keldan::sysinfo
