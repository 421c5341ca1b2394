// The processor's speed class: every tier of both vendors and each brand correction row.
#include <gtest/gtest.h>

#include "sysinfo/capture_estimate.h"

namespace keldan::sysinfo {
namespace {

// Vendor is the short name and features the blank-separated list, both in the form the register
// decoding produces. An empty brand leaves the tier value uncorrected.
struct FactorCase {
  const char* vendor;
  const char* features;
  const char* brand;
  double factor;
};

// Each row down to SSE drops the newest feature of the row above, so the newest one present
// decides. The order of checks matters because a plain text search for SSE3 also hits SSSE3, and
// one for AVX also hits AVX2. Values do not fall steadily: SSE2 gives 0.65, but SSE alone 0.95.
TEST(ProcessorFactor, IntelTiers) {
  const FactorCase cases[] = {
      {"Intel", "SSE SSE2  AVX OSXSAVE SSE4.2 SSE4.1 SSSE3 SSE3 AVX2", "", 1.45},
      {"Intel", "SSE SSE2  AVX OSXSAVE SSE4.2 SSE4.1 SSSE3 SSE3", "", 1.38},
      {"Intel", "SSE SSE2  SSE4.2 SSE4.1 SSSE3 SSE3", "", 1.31},
      {"Intel", "SSE SSE2  SSE4.1 SSSE3 SSE3", "", 1.24},
      {"Intel", "SSE SSE2  SSSE3 SSE3", "", 1.18},
      {"Intel", "SSE SSE2  SSE3", "", 0.655},
      {"Intel", "MMX SSE SSE2", "", 0.65},
      {"Intel", "MMX SSE", "", 0.95},
      {"Intel", "FPU MMX", "", 0.75},
      {"Intel", "FPU TSC", "", 0.7},
      {"Intel", "", "", 0.7},
  };
  for (const FactorCase& c : cases)
    EXPECT_DOUBLE_EQ(processorFactor(c.vendor, c.features, c.brand), c.factor) << c.features;
}

// AVX is decided before SSE4A although it gives the lower value: the first row has both and gets
// 0.8, not 0.98.
TEST(ProcessorFactor, AmdTiers) {
  const FactorCase cases[] = {
      {"AMD", "SSE SSE2  AVX SSE3 SSE4A", "", 0.8},
      {"AMD", "SSE SSE2  SSE3 SSE4A", "", 0.98},
      {"AMD", "SSE SSE2  SSE3", "", 0.94},
      {"AMD", "MMX SSE SSE2", "", 0.93},
      {"AMD", "MMX SSE", "", 0.92},
      {"AMD", "FPU MMX 3DNOW", "", 0.8},
  };
  for (const FactorCase& c : cases)
    EXPECT_DOUBLE_EQ(processorFactor(c.vendor, c.features, c.brand), c.factor) << c.features;
}

// Rows carry features and brands that would count for a known vendor, yet the result stays 0.4.
// The vendor match is case-sensitive, so "intel" lands here too.
TEST(ProcessorFactor, OtherVendorsIgnoreFeaturesAndBrand) {
  const FactorCase cases[] = {
      {"", "SSE SSE2  AVX SSE4.2 AVX2", "Intel(R) Celeron(R) D", 0.4},
      {"Cyrix", "MMX", "", 0.4},
      {"CentaurHauls", "SSE SSE2  SSE3", "AMD Sempron", 0.4},
      {"intel", "SSE4.2", "", 0.4},
  };
  for (const FactorCase& c : cases)
    EXPECT_DOUBLE_EQ(processorFactor(c.vendor, c.features, c.brand), c.factor) << c.vendor;
}

// A Celeron's correction depends on its tier and, with SSE2, on the "D" in its name: 0.72 with it,
// 0.61 without. A Pentium M ends at 1.0 from both the SSE2 and the SSE tier but keeps 0.655 with
// SSE3. Only the first matching row applies, so "Sempron Opteron" gives 0.98 * 0.87 = 0.8526 with
// no 1.05 on top. Brand rows belong to one vendor: a Celeron brand under AMD changes nothing.
TEST(ProcessorFactor, BrandCorrections) {
  const FactorCase cases[] = {
      {"Intel", "MMX SSE SSE2  SSE3", "Intel(R) Celeron(R) D CPU 2.66GHz", 0.655 * 0.726},
      {"Intel", "MMX SSE SSE2", "Intel(R) Celeron(R) D CPU 2.40GHz", 0.65 * 0.72},
      {"Intel", "MMX SSE SSE2", "Intel(R) Celeron(R) CPU 2.40GHz", 0.65 * 0.61},
      {"Intel", "MMX SSE", "Intel(R) Celeron(R) CPU 1.10GHz", 0.95 * 0.77},
      {"Intel", "MMX SSE SSE2  SSE3", "Intel(R) Pentium(R) M processor 1.73GHz", 0.655},
      {"Intel", "MMX SSE SSE2", "Intel(R) Pentium(R) M processor 1.60GHz", 1.0},
      {"Intel", "MMX SSE", "Intel(R) Pentium(R) M processor 1.30GHz", 1.0},
      {"Intel", "SSE SSE2  SSE4.2 SSSE3 SSE3", "  Intel(R) Core(TM) i7 CPU 920", 1.31},
      {"AMD", "MMX SSE SSE2  SSE3", "AMD Sempron(tm) Processor 3000+", 0.94 * 0.87},
      {"AMD", "MMX SSE", "AMD Duron(tm) Processor", 0.92 * 0.75},
      {"AMD", "SSE SSE2  SSE3 SSE4A", "Quad-Core AMD Opteron(tm) Processor 2356", 0.98 * 1.05},
      {"AMD", "SSE SSE2  SSE3 SSE4A", "AMD Phenom II X4 940 Processor", 0.98 * 1.09},
      {"AMD", "SSE SSE2  SSE3 SSE4A", "AMD Sempron Opteron", 0.98 * 0.87},  // first row only
      {"AMD", "SSE SSE2  SSE3", "Intel(R) Celeron(R) CPU", 0.94},
      {"Intel", "SSE SSE2  SSE3", "AMD Sempron(tm)", 0.655},
  };
  for (const FactorCase& c : cases)
    EXPECT_DOUBLE_EQ(processorFactor(c.vendor, c.features, c.brand), c.factor) << c.brand;
}

}  // namespace
}  // namespace keldan::sysinfo
