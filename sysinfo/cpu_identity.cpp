// Vendor and brand string of the processor from its identification registers.
#include <array>
#include <utility>

#include "sysinfo/cpu_decode.h"

namespace keldan::sysinfo {
namespace {

// Turns register values into text, four bytes each with the lowest first, and cuts the result at
// its first zero byte. The vendor identifier made this way is matched whole, case included,
// against a table of short names. brandString queries its three leaves anew on each call.
void appendRegister(std::string& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Without a zero byte find gives npos, and substr then keeps the whole text.
std::string cutAtZero(const std::string& text) { return text.substr(0, text.find('\0')); }

const std::array<std::pair<const char*, const char*>, 5> kVendors = {{
    {"GenuineIntel", "Intel"},
    {"AuthenticAMD", "AMD"},
    {"CyrixInstead", "Cyrix"},
    {"NexGenDriven", "NexGen"},
    {"CentaurHauls", "CentaurHauls"},
}};

}  // namespace

std::string vendorIdentifier(const CpuidRegisters& leaf0) {
  std::string id;
  // EDX comes before ECX: "Genu", "ineI", "ntel" join to "GenuineIntel".
  appendRegister(id, leaf0.ebx);
  appendRegister(id, leaf0.edx);
  appendRegister(id, leaf0.ecx);
  return cutAtZero(id);
}

std::string vendorShortName(const std::string& identifier) {
  for (const auto& row : kVendors)
    if (identifier == row.first) return row.second;
  return "";
}

std::string brandString(const LeafQuery& query) {
  std::string buffer;
  for (uint32_t leaf = 0x80000002u; leaf <= 0x80000004u; ++leaf) {
    const CpuidRegisters r = query(leaf);
    appendRegister(buffer, r.eax);
    appendRegister(buffer, r.ebx);
    appendRegister(buffer, r.ecx);
    appendRegister(buffer, r.edx);
  }
  return cutAtZero(buffer);
}

}  // namespace keldan::sysinfo
