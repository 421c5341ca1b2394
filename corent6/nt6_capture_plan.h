// The fixed pieces of the NT6 capture: which imagex build runs, the command line, and the test
// that a capture left a usable image.
#pragma once
#include <string>

namespace keldan {

// The imagex 6.2 build for the host and the speed constant of its estimate.
struct Nt6Imagex {
  const char* resource;  // "magexx64" on 64-bit Windows, "magex62" otherwise
  int speedConstant;     // 115 for the 64-bit build, 100 for the 32-bit one
};
Nt6Imagex nt6ImagexFor(bool is64BitWindows);

// "{T}imagex.exe" /capture "{WorkRoot}NT6XCORE" "{AxpeDir}NT6X\NT6X.WIM"
// "QIMNT6XPE" /boot /compress maximum
std::string nt6CaptureCommand(const std::string& workRoot, const std::string& axpeDir);

// The message for a capture that left no usable image.
std::string nt6NoImageText();
// The message for an earlier NT6X.WIM that cannot be set aside before the capture (its folder
// cannot change, or the image is held open): the capture would leave it under the name.
std::string nt6OldWimUndeletableText();

// The progress line prefix and the two lines around the estimate.
extern const char* const kNt6ElapsedPrefix;  // the elapsed-time line, before the seconds
extern const char* const kNt6StartLine;      // the report line before the capture

}  // namespace keldan
