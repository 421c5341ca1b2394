// The texts of the NT6X two-part image: the oscdimg command lines, the marker folder, the
// removal of the marker folder and the failures of an oscdimg run.
#pragma once
#include <string>

namespace keldan {

// QIM_NT6X.ISO from the first work tree. scratch is {T} (workspace_paths.h).
std::string nt6xFirstImageCommand(const std::string& scratch, const std::string& stamp);
// NT6XOUT.ISO from the second work tree (the file name is not quoted).
std::string nt6xSecondImageCommand(const std::string& scratch, const std::string& stamp);

// The UD marker folder of the second image, trailing backslash.
std::string nt6xMarkerFolder(const std::string& scratch);
// Removes the marker tree of the second image again.
std::string nt6xMarkerRemovalCommand(const std::string& scratch);

// The worker's failures, reported by the GUI thread once the wait is over: oscdimg left no
// image, or it exited non-zero although the image file is there.
std::string nt6xNoImageText(const std::string& image, int exitCode);
std::string nt6xToolFailedText(const std::string& image, int exitCode);
// What went wrong with one oscdimg run: one of the two texts above, empty when the run succeeded.
std::string nt6xFailureText(const std::string& image, int exitCode, bool imageExists);

}  // namespace keldan
