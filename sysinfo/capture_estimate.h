// Capture-time estimates: the processor's speed class and the seconds that pace the progress
// bar while imagex captures the 2003 PE and the NT6 PE trees, with the NT6 report lines.
// Pure functions: figures in, figures or text out. The constants are the kit's own calibration,
// kept as the kit has them (capture_estimate.cpp says what each is); they pace the bar only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace keldan::sysinfo {

// Used when the clock or the speed factor is 0 (no time-stamp counter, unknown machine), where
// the estimate would divide by zero. One minute matches a typical 300 MiB tree on a 3 GHz
// machine (about 36 s) with headroom for slower ones; the bar then advances one step every
// 0.6 s, and the wait ends anyway as soon as the capture is done.
constexpr int kDefaultCaptureSeconds = 60;

// Speed class of the processor: tier by the feature text, then the model correction by the
// brand string (untrimmed). Any vendor other than "Intel" and "AMD" gives 0.4.
double processorFactor(const std::string& vendor, const std::string& featureText,
                       const std::string& brandString);

// Vendor constant B: 102 Intel, 117 AMD, 120 any other vendor.
int vendorConstant(const std::string& vendor);

// The 2003 PE estimate in seconds (truncated); kDefaultCaptureSeconds when mhz or the factor
// is 0.
int captureSeconds03pe(const std::string& vendor, double processorFactor, uint64_t size03peBytes,
                       bool is64BitWindows, int mhz);

// The NT6 core-count adjustment: 1 unchanged, 2 x1.68, 3-4 n x0.81, 5-6 n x0.78, 7-8 n x0.75,
// 9-12 n x0.7, any other count x8.5 (without n).
double adjustFactorForCores(double processorFactor, unsigned logicalProcessors);

// "CPU指令集：" + feature text, one empty line (a second one when the text is shorter than 228
// characters), "NT6XCORE大小：" + MiB with one decimal + "MB", one empty line.
std::vector<std::string> nt6ReportLines(const std::string& featureText, uint64_t nt6SizeBytes);

// The NT6 estimate: integer part of 0.0795 x size / speed constant / factor / mhz, the factor
// already adjusted for the cores; kDefaultCaptureSeconds when mhz, the factor or the speed
// constant is 0.
int captureSecondsNt6(uint64_t nt6SizeBytes, int speedConstant, double processorFactor, int mhz);

// "捕获03PECORE约耗时 " + seconds + " 秒" and "捕获NT6XCORE约耗时 " + seconds + " 秒".
std::string estimateLine03pe(int captureSeconds);
std::string estimateLineNt6(int captureSeconds);

}  // namespace keldan::sysinfo
