// Decoding of the identification registers and the clock arithmetic, from tables of registers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "sysinfo/cpu_decode.h"

namespace keldan::sysinfo {
namespace {

// A processor that answers from a table of leaves (zeros elsewhere) and records what was asked.
struct FakeCpu {
  // A leaf missing from the map reads as four zero registers, so a test sets only the leaves it
  // cares about.
  std::map<uint32_t, CpuidRegisters> leaves;
  // Grows with each query in call order and is never cleared, so a test that checks it needs a
  // fresh FakeCpu.
  std::vector<uint32_t> asked;
  // The returned function keeps a pointer to this object: the FakeCpu must outlive it and must not
  // be moved or copied in the expectation that the query follows.
  LeafQuery query() {
    return [this](uint32_t leaf) {
      asked.push_back(leaf);
      auto it = leaves.find(leaf);
      return it == leaves.end() ? CpuidRegisters{} : it->second;
    };
  }
};

// Builds a register from bit numbers, which must be below 32 because a wider shift is undefined.
// For example, bits({0, 9}) is 0x201.
uint32_t bits(std::initializer_list<unsigned> list) {
  uint32_t v = 0;
  for (unsigned b : list) v |= uint32_t{1} << b;
  return v;
}

// Copies exactly four bytes and needs no terminator, so a zero byte may stand inside the text. The
// stated byte order holds on a little-endian host.
uint32_t word(const char* four) {  // four characters, least significant byte first
  uint32_t v = 0;
  std::memcpy(&v, four, 4);
  return v;
}

// The identifier is spread over the registers in the order EBX, EDX, ECX: "GenuineIntel" becomes
// "Genu", "ineI", "ntel". The array type admits only a literal of 12 characters plus its
// terminator.
CpuidRegisters leaf0For(const char (&id)[13]) {
  CpuidRegisters r;
  r.ebx = word(id);
  r.edx = word(id + 4);
  r.ecx = word(id + 8);
  return r;
}

// Names match by exact case, and an identifier outside the known ones gives an empty short name,
// so "HygonGenuine" does not count as AMD. "CentaurHauls" is known but has no shorter form.
TEST(CpuVendor, IdentifierAndShortName) {
  struct Case {
    const char id[13];
    const char* name;
  } cases[] = {
      {"GenuineIntel", "Intel"},  {"AuthenticAMD", "AMD"},          {"CyrixInstead", "Cyrix"},
      {"NexGenDriven", "NexGen"}, {"CentaurHauls", "CentaurHauls"}, {"genuineintel", ""},
      {"HygonGenuine", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vendorIdentifier(leaf0For(c.id)), c.id);
    EXPECT_EQ(vendorShortName(vendorIdentifier(leaf0For(c.id))), c.name) << c.id;
  }
}

// The zero byte sits in the middle register, so reading must stop there and not resume with the
// "ntel" in ECX. The cut name then matches no vendor.
TEST(CpuVendor, IdentifierEndsAtZeroByte) {
  CpuidRegisters r = leaf0For("GenuineIntel");
  r.edx = word("in\0l");
  EXPECT_EQ(vendorIdentifier(r), "Genuin");
  EXPECT_EQ(vendorShortName(vendorIdentifier(r)), "");
}

// The 48 bytes of the brand leaves; shorter texts are padded with zero bytes.
FakeCpu brandCpu(std::string text) {
  // Also cuts a longer text to 48 bytes, so the three steps of 16 bytes below stay within the
  // string.
  text.resize(48, '\0');
  FakeCpu cpu;
  for (uint32_t i = 0; i < 3; ++i) {
    const char* p = text.data() + 16 * i;
    cpu.leaves[0x80000002u + i] = {word(p), word(p + 4), word(p + 8), word(p + 12)};
  }
  return cpu;
}

// The blanks are kept at this stage; the machine report removes them when it builds its first
// line.
TEST(CpuBrand, ReadsThreeLeavesInOrderAndKeepsLeadingBlanks) {
  FakeCpu cpu = brandCpu("       Intel(R) Pentium(R) 4 CPU 3.00GHz");
  EXPECT_EQ(brandString(cpu.query()), "       Intel(R) Pentium(R) 4 CPU 3.00GHz");
  EXPECT_EQ(cpu.asked, (std::vector<uint32_t>{0x80000002u, 0x80000003u, 0x80000004u}));
}

TEST(CpuBrand, FullFortyEightCharactersAndNoBrand) {
  const std::string text48 = "AMD Ryzen 9 7950X 16-Core Processor             ";
  ASSERT_EQ(text48.size(), 48u);
  FakeCpu full = brandCpu(text48);
  EXPECT_EQ(brandString(full.query()), text48);
  // The explicit length carries the text past the embedded zero; without it the string would end
  // at "Intel" before the test began.
  FakeCpu cut = brandCpu(std::string("Intel\0(R) junk", 15));
  EXPECT_EQ(brandString(cut.query()), "Intel");
  FakeCpu none;
  EXPECT_EQ(brandString(none.query()), "");
}

// The double blank stands only between the first group and the next, and later groups join with
// one. Within the extended leaf the higher bit comes first: LM is bit 29, NX is bit 20.
TEST(CpuFeatures, ExampleWithDoubleBlankBetweenGroups) {
  FakeCpu cpu;
  cpu.leaves[1] = {0, 0, bits({0, 9}), bits({0, 4, 23, 25, 26})};
  cpu.leaves[0x80000001u] = {0, 0, bits({0}), bits({20, 29})};
  EXPECT_EQ(featureList(cpu.query()), "FPU TSC MMX SSE SSE2  SSSE3 SSE3 LM NX LAHF_LM");
}

TEST(CpuFeatures, EveryTableInItsVisitingOrder) {
  FakeCpu cpu;
  cpu.leaves[1] = {0, 0, 0xFFFFFFFFu, 0xFFFFFFFFu};
  // Only bit 5, the AVX2 bit, is set here, while the other leaves have all bits set.
  cpu.leaves[7] = {0, 0x20, 0, 0};
  cpu.leaves[0x80000001u] = {0, 0, 0xFFFFFFFFu, 0xFFFFFFFFu};
  EXPECT_EQ(featureList(cpu.query()),
            "FPU VME DE PSE TSC MSR PAE MCE CX8 APIC SEP MTRR PGE MCA CMOV PAT PSE36 PN CLFLUSH "
            "DTS ACPI MMX FXSR SSE SSE2 SS HT TM IA64 PBE "
            " AVX OSXSAVE XSAVE AES POPCNT MOVBE X2APIC SSE4.2 SSE4.1 DCA PDCM XTPR CX16 FMA CID "
            "SSSE3 TM2 EST SMX VMX DS_CPL MONITOR DTES64 PCLMULQDQ SSE3"
            " AVX2"
            " 3DNOW 3DNOWEXT LM RDTSCP PDPE1GB FXSR_OPT MMXEXT NX MP SYSCALL"
            " WDT SKINIT SSE5 IBS OSVW 3DNOWPREFETCH MISALIGNSSE SSE4A ABM CR8_LEGACY EXTAPIC "
            "SVM CMP_LEGACY LAHF_LM");
}

// Bits without a name in the tables are skipped without leaving a gap. With the first group empty,
// one leading blank remains of the double one.
TEST(CpuFeatures, UnlistedBitsAndEmptyFirstGroup) {
  FakeCpu cpu;
  cpu.leaves[1] = {0, 0, bits({0, 11, 16, 17, 24}), bits({10, 20})};
  cpu.leaves[0x80000001u] = {0, 0, bits({14, 31}), bits({0, 28})};
  EXPECT_EQ(featureList(cpu.query()), " SSE3");
}

// AVX2 counts only when leaf 1 ECX has bit 27 (OSXSAVE) and bit 28 (AVX) and leaf 7 EBX has bit 5.
// Leaf 7 is not even queried when the first two are incomplete; 0xFFFFFFDF clears bit 5 alone.
TEST(CpuAvx2, NeedsOsxsaveAvxAndLeaf7) {
  struct Case {
    uint32_t leaf1Ecx, leaf7Ebx;
    bool avx2, leaf7Asked;
  } cases[] = {
      {bits({27, 28}), 0x20, true, true}, {bits({28}), 0x20, false, false},  // AVX without OSXSAVE
      {bits({27}), 0x20, false, false},   {bits({27, 28}), 0xFFFFFFDFu, false, true},
      {0, 0xFFFFFFFFu, false, false},
  };
  for (const Case& c : cases) {
    FakeCpu cpu;
    cpu.leaves[1] = {0, 0, c.leaf1Ecx, 0};
    cpu.leaves[7] = {0, c.leaf7Ebx, 0, 0};
    EXPECT_EQ(hasAvx2(cpu.query()), c.avx2) << std::hex << c.leaf1Ecx << " " << c.leaf7Ebx;
    const bool asked7 = std::find(cpu.asked.begin(), cpu.asked.end(), 7u) != cpu.asked.end();
    EXPECT_EQ(asked7, c.leaf7Asked) << std::hex << c.leaf1Ecx;
  }
}

TEST(CpuAvx2, AvxWithoutOsxsaveNeverListsAvx2) {
  FakeCpu cpu;
  cpu.leaves[1] = {0, 0, bits({28}), 0};
  cpu.leaves[7] = {0, 0xFFFFFFFFu, 0, 0};
  EXPECT_EQ(featureList(cpu.query()), " AVX");
}

// The ticks cover a sixteenth of a second, so 62500 of them make one MHz. Exact halves go to the
// even neighbour: 31250 is 0.5 and gives 0, 93750 is 1.5 and gives 2. One tick to either side of a
// half decides normally.
TEST(CpuClock, TicksToMhzRoundHalfToEven) {
  struct Case {
    uint64_t ticks;
    int mhz;
  } cases[] = {
      {187531250, 3000},  // 3000.5
      {187593750, 3002},  // 3001.5
      {187500000, 3000},
      {187562500, 3001},
      {187531251, 3001},
      {187531249, 3000},
      {31250, 0},
      {93750, 2},
      {0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(mhzFromTicks(c.ticks), c.mhz) << c.ticks;
}

// Sets how many counter steps the sixteenth of a second lasts: 3579545 / 16 is 223721.56, so
// 223722. A zero or negative frequency gives 0, not a negative count.
TEST(CpuClock, SixteenthOfSecondRoundHalfToEven) {
  struct Case {
    int64_t frequency, counts;
  } cases[] = {
      {1000000000, 62500000},
      {10000000, 625000},
      {3579545, 223722},
      {8, 0},
      {24, 2},
      {40, 2},  // 0.5, 1.5, 2.5
      {0, 0},
      {-16, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(sixteenthOfSecond(c.frequency), c.counts) << c.frequency;
}

}  // namespace
}  // namespace keldan::sysinfo
