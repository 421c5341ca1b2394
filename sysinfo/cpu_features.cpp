// The instruction-set feature list: four tables of bit names visited in their fixed orders.
#include <vector>

#include "sysinfo/cpu_decode.h"

namespace keldan::sysinfo {
namespace {

// Builds the processor's feature text by testing register bits against tables of bit numbers and
// names. Row order in a table decides the order of its names, so moving a row changes the text.
// featureList passes one string through prependNames and then appendNames, which makes the order
// of those calls part of the result too.
struct FeatureBit {
  unsigned bit;
  const char* name;
};
using FeatureTable = std::vector<FeatureBit>;

// Bits 10 and 20 have no row, so they leave nothing in the text even when set.
const FeatureTable kLeaf1Edx = {
    {0, "FPU"},      {1, "VME"},  {2, "DE"},    {3, "PSE"},  {4, "TSC"},    {5, "MSR"},
    {6, "PAE"},      {7, "MCE"},  {8, "CX8"},   {9, "APIC"}, {11, "SEP"},   {12, "MTRR"},
    {13, "PGE"},     {14, "MCA"}, {15, "CMOV"}, {16, "PAT"}, {17, "PSE36"}, {18, "PN"},
    {19, "CLFLUSH"}, {21, "DTS"}, {22, "ACPI"}, {23, "MMX"}, {24, "FXSR"},  {25, "SSE"},
    {26, "SSE2"},    {27, "SS"},  {28, "HT"},   {29, "TM"},  {30, "IA64"},  {31, "PBE"},
};
const FeatureTable kLeaf1Ecx = {
    {0, "SSE3"},    {1, "PCLMULQDQ"}, {2, "DTES64"},  {3, "MONITOR"},  {4, "DS_CPL"},
    {5, "VMX"},     {6, "SMX"},       {7, "EST"},     {8, "TM2"},      {9, "SSSE3"},
    {10, "CID"},    {12, "FMA"},      {13, "CX16"},   {14, "XTPR"},    {15, "PDCM"},
    {18, "DCA"},    {19, "SSE4.1"},   {20, "SSE4.2"}, {21, "X2APIC"},  {22, "MOVBE"},
    {23, "POPCNT"}, {25, "AES"},      {26, "XSAVE"},  {27, "OSXSAVE"}, {28, "AVX"},
};
const FeatureTable kExtEdx = {
    {11, "SYSCALL"}, {19, "MP"},     {20, "NX"}, {22, "MMXEXT"},   {25, "FXSR_OPT"},
    {26, "PDPE1GB"}, {27, "RDTSCP"}, {29, "LM"}, {30, "3DNOWEXT"}, {31, "3DNOW"},
};
const FeatureTable kExtEcx = {
    {0, "LAHF_LM"}, {1, "CMP_LEGACY"}, {2, "SVM"},         {3, "EXTAPIC"},       {4, "CR8_LEGACY"},
    {5, "ABM"},     {6, "SSE4A"},      {7, "MISALIGNSSE"}, {8, "3DNOWPREFETCH"}, {9, "OSVW"},
    {10, "IBS"},    {11, "SSE5"},      {12, "SKINIT"},     {13, "WDT"},
};

bool bitSet(uint32_t reg, unsigned bit) {
  const uint32_t mask = uint32_t{1} << bit;
  return (reg & mask) == mask;
}

// Rows from last to first; each set bit puts its name and a blank in front of the text.
void prependNames(std::string& text, const FeatureTable& table, uint32_t reg) {
  // Walking backwards while adding in front restores table order: with bits 0 and 4 set, "TSC "
  // comes first and then becomes "FPU TSC ".
  for (auto row = table.rbegin(); row != table.rend(); ++row)
    if (bitSet(reg, row->bit)) text = std::string(row->name) + " " + text;
}

// Rows from last to first; each set bit appends a blank and its name.
void appendNames(std::string& text, const FeatureTable& table, uint32_t reg) {
  // Adding at the end while walking backwards puts the highest bit first: bits 0 and 25 of
  // kLeaf1Ecx give " AES SSE3".
  for (auto row = table.rbegin(); row != table.rend(); ++row)
    if (bitSet(reg, row->bit)) text += std::string(" ") + row->name;
}

}  // namespace

bool hasAvx2(const LeafQuery& query) {
  constexpr uint32_t kOsxsaveAvx = 0x18000000;
  // The mask is bits 27 (OSXSAVE) and 28 (AVX). AVX alone is not enough, since the system must
  // also have enabled XSAVE to preserve the wide registers.
  if ((query(1).ecx & kOsxsaveAvx) != kOsxsaveAvx) return false;
  return (query(7).ebx & 0x20) == 0x20;
}

std::string featureList(const LeafQuery& query) {
  std::string text;
  const CpuidRegisters leaf1 = query(1);
  prependNames(text, kLeaf1Edx, leaf1.edx);
  // The text so far ends with a blank and each appended name starts with one, so two blanks stand
  // between the groups, as in "FPU  SSE3".
  appendNames(text, kLeaf1Ecx, leaf1.ecx);
  if (hasAvx2(query)) text += " AVX2";
  const CpuidRegisters ext = query(0x80000001u);
  appendNames(text, kExtEdx, ext.edx);
  appendNames(text, kExtEcx, ext.ecx);
  return text;
}

}  // namespace keldan::sysinfo
