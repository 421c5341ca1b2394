// The pure half of the processor identification: identification registers in, names and
// feature text out; time-stamp ticks in, MHz out. cpu_info.h feeds it from the processor.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/sysfacts.h"

namespace keldan::sysinfo {

using platform::CpuidRegisters;

// Answers the identification instruction for one leaf (sub-leaf 0).
using LeafQuery = std::function<CpuidRegisters(uint32_t leaf)>;

// The 12-character identifier of leaf 0 (EBX, EDX, ECX, low byte first), cut at a zero byte.
std::string vendorIdentifier(const CpuidRegisters& leaf0);
// Short name of a known identifier ("GenuineIntel" -> "Intel"); "" when it is not in the table.
std::string vendorShortName(const std::string& identifier);

// Leaves 0x80000002..4 in order, EAX EBX ECX EDX each, cut at the first zero byte; not trimmed.
std::string brandString(const LeafQuery& query);

// Leaf 1 ECX bits 27 and 28 both set, then (and only then) leaf 7 EBX bit 5.
bool hasAvx2(const LeafQuery& query);

// The feature list, untrimmed: leaf 1 EDX names each followed by a blank, leaf 1 ECX names in
// reverse table order each preceded by a blank, " AVX2", then the leaf 0x80000001 EDX and ECX
// names the same way as leaf 1 ECX.
std::string featureList(const LeafQuery& query);

// Performance-counter counts in 1/16 second: frequency / 16, rounded half to even.
int64_t sixteenthOfSecond(int64_t frequency);
// Ticks counted in 1/16 second as MHz: ticks / 62500, rounded half to even.
int mhzFromTicks(uint64_t ticks);

}  // namespace keldan::sysinfo
