// The processor's speed class: a tier by the feature text, then a correction by the brand string.
// The factors are the kit's own calibration of its capture times, kept as the kit has them (see
// capture_estimate.cpp).
#include <vector>

#include "sysinfo/capture_estimate.h"

namespace keldan::sysinfo {
namespace {

struct Tier {
  const char* feature;  // "" matches any text
  double factor;
};

// Tried from top to bottom; the first feature found in the text sets the factor.
const std::vector<Tier> kIntelTiers = {
    {"AVX2", 1.45},  {"AVX", 1.38},  {"SSE4.2", 1.31}, {"SSE4.1", 1.24}, {"SSSE3", 1.18},
    {"SSE3", 0.655}, {"SSE2", 0.65}, {"SSE", 0.95},    {"MMX", 0.75},    {"", 0.7},
};
const std::vector<Tier> kAmdTiers = {
    {"AVX", 0.8}, {"SSE4A", 0.98}, {"SSE3", 0.94}, {"SSE2", 0.93}, {"SSE", 0.92}, {"", 0.8},
};
constexpr double kOtherVendorFactor = 0.4;

bool contains(const std::string& text, const char* word) {
  return text.find(word) != std::string::npos;
}

double tierFactor(const std::vector<Tier>& tiers, const std::string& featureText) {
  for (const Tier& tier : tiers)
    if (contains(featureText, tier.feature)) return tier.factor;
  return tiers.back().factor;  // not reached: the last row matches any text
}

// Only the first brand row that matches applies.
double intelCorrection(double f, const std::string& features, const std::string& brand) {
  if (contains(brand, "Celeron(R) D")) return f * (contains(features, "SSE3") ? 0.726 : 0.72);
  if (contains(brand, "Celeron(R)")) return f * (contains(features, "SSE2") ? 0.61 : 0.77);
  if (contains(brand, "Intel(R) Pentium(R) M")) return contains(features, "SSE3") ? f : 1.0;
  return f;
}

double amdCorrection(double f, const std::string& brand) {
  if (contains(brand, "Sempron")) return f * 0.87;
  if (contains(brand, "Duron")) return f * 0.75;
  if (contains(brand, "Opteron")) return f * 1.05;
  if (contains(brand, "Phenom II")) return f * 1.09;
  return f;
}

}  // namespace

double processorFactor(const std::string& vendor, const std::string& featureText,
                       const std::string& brandString) {
  if (vendor == "Intel")
    return intelCorrection(tierFactor(kIntelTiers, featureText), featureText, brandString);
  if (vendor == "AMD") return amdCorrection(tierFactor(kAmdTiers, featureText), brandString);
  return kOtherVendorFactor;
}

int vendorConstant(const std::string& vendor) {
  if (vendor == "Intel") return 102;
  if (vendor == "AMD") return 117;
  return 120;
}

}  // namespace keldan::sysinfo
