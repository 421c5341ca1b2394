// The command line of our imagex: "/capture SRC WIM NAME [DESCRIPTION] [/boot]
// [/compress maximum|fast|none]", option words in any ASCII case, as the Windows tool reads them.
// Parsing only; the capture itself is wim_capture.h.
#pragma once
#include <string>
#include <vector>

namespace keldan::tools {

enum class WimCompression { Maximum, Fast, None };

struct CaptureRequest {
  std::string source;                                 // folder to capture, Windows form
  std::string wimFile;                                // WIM to write, Windows form
  std::string name;                                   // image name
  std::string description;                            // optional
  bool boot = false;                                  // mark image 1 as the boot image
  WimCompression compression = WimCompression::Fast;  // the Windows tool's default
};

struct CaptureArgs {
  bool ok = false;
  std::string error;  // one line, when !ok
  CaptureRequest request;
};

// `args` are the words after the program name.
CaptureArgs parseCaptureArgs(const std::vector<std::string>& args);

}  // namespace keldan::tools
