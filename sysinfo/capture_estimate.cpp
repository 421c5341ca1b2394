// The capture-time estimates of the 2003 PE and the NT6 PE, and the NT6 report lines.
#include "sysinfo/capture_estimate.h"

#include "sysinfo/report_text.h"

namespace keldan::sysinfo {

int captureSeconds03pe(const std::string& vendor, double processorFactor, uint64_t size03peBytes,
                       bool is64BitWindows, int mhz) {
  if (mhz == 0 || processorFactor == 0.0) return kDefaultCaptureSeconds;
  const double divisor = is64BitWindows ? 11000.0 : 10000.0;
  double x = vendorConstant(vendor) * 0.0431127522060077;
  x = x * static_cast<double>(size03peBytes);
  x = x / divisor;
  x = x / processorFactor;
  x = x / mhz;
  return static_cast<int>(x);
}

double adjustFactorForCores(double f, unsigned n) {
  if (n == 1) return f;
  if (n == 2) return 2 * f * 0.84;
  if (n == 3 || n == 4) return n * f * 0.81;
  if (n == 5 || n == 6) return n * f * 0.78;
  if (n == 7 || n == 8) return n * f * 0.75;
  if (n >= 9 && n <= 12) return n * f * 0.7;
  return f * 8.5;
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
  // 0.0795 is a four-decimal fixed-point value: exactly 795 / 10000 of the size.
  double x = static_cast<double>(nt6SizeBytes) * 795.0 / 10000.0;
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
