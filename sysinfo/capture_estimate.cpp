// The capture-time estimates of the 2003 PE and the NT6 PE, and the NT6 report lines.
#include "sysinfo/capture_estimate.h"

#include "sysinfo/report_text.h"

namespace keldan::sysinfo {

namespace {

// The figures below are the kit's own calibration of its capture times, kept digit for digit so
// that the estimate lines and the pace of the bar are the ones the kit's users know. They were not
// measured by us and are not derived from our imagex: the real progress of a capture comes from
// the tool itself; these only pace the bar and fill the report.

// Seconds per byte of the 2003 PE, per vendor constant, at 1 MHz and speed class 1, times 10 000
// (a 32-bit Windows; a 64-bit one divides by 11 000 instead of 10 000).
constexpr double k03peSecondsPerByte = 0.0431127522060077;
constexpr double k03peDivisor32 = 10000.0;
constexpr double k03peDivisor64 = 11000.0;

// The NT6 capture: 0.0795 seconds per byte at speed constant 1, 1 MHz and speed class 1, held as
// a four-decimal fixed-point value (795 / 10 000 of the size, exactly).
constexpr double kNt6FixedPointNumerator = 795.0;
constexpr double kNt6FixedPointDenominator = 10000.0;

// How much each further logical processor adds to the speed class of the NT6 capture (LZX
// compresses chunks in parallel, with diminishing returns): n processors give n x the per-core
// share below; 13 or more give a flat 8.5 (not multiplied by n).
constexpr double kTwoCoreShare = 0.84;
constexpr double kFourCoreShare = 0.81;
constexpr double kSixCoreShare = 0.78;
constexpr double kEightCoreShare = 0.75;
constexpr double kTwelveCoreShare = 0.7;
constexpr double kManyCoreFactor = 8.5;

}  // namespace

int captureSeconds03pe(const std::string& vendor, double processorFactor, uint64_t size03peBytes,
                       bool is64BitWindows, int mhz) {
  if (mhz == 0 || processorFactor == 0.0) return kDefaultCaptureSeconds;
  const double divisor = is64BitWindows ? k03peDivisor64 : k03peDivisor32;
  double x = vendorConstant(vendor) * k03peSecondsPerByte;
  x = x * static_cast<double>(size03peBytes);
  x = x / divisor;
  x = x / processorFactor;
  x = x / mhz;
  return static_cast<int>(x);
}

double adjustFactorForCores(double f, unsigned n) {
  if (n == 1) return f;
  if (n == 2) return 2 * f * kTwoCoreShare;
  if (n == 3 || n == 4) return n * f * kFourCoreShare;
  if (n == 5 || n == 6) return n * f * kSixCoreShare;
  if (n == 7 || n == 8) return n * f * kEightCoreShare;
  if (n >= 9 && n <= 12) return n * f * kTwelveCoreShare;
  return f * kManyCoreFactor;
}

std::vector<std::string> nt6ReportLines(const std::string& featureText, uint64_t nt6SizeBytes) {
  std::vector<std::string> lines = {"CPU指令集：" + featureText, ""};
  if (featureText.size() < 228) lines.push_back("");
  lines.push_back("NT6XCORE大小：" + oneDecimal(nt6SizeBytes, kMiB) + "MB");
  lines.push_back("");
  return lines;
}

int captureSecondsNt6(uint64_t nt6SizeBytes, int speedConstant, double processorFactor, int mhz) {
  if (mhz == 0 || processorFactor == 0.0 || speedConstant == 0) return kDefaultCaptureSeconds;
  double x = static_cast<double>(nt6SizeBytes) * kNt6FixedPointNumerator / kNt6FixedPointDenominator;
  x = x / speedConstant;
  x = x / processorFactor;
  x = x / mhz;
  return static_cast<int>(x);
}

std::string estimateLine03pe(int captureSeconds) {
  return "捕获03PECORE约耗时 " + std::to_string(captureSeconds) + " 秒";
}

std::string estimateLineNt6(int captureSeconds) {
  return "捕获NT6XCORE约耗时 " + std::to_string(captureSeconds) + " 秒";
}

}  // namespace keldan::sysinfo
