// The texts of the NT6X two-part image: the oscdimg command lines, the marker folder and the
// removal of the marker folder.
#pragma once
#include <string>

namespace keldan {

// QIM_NT6X.ISO from the first work tree. scratch is {T} (WorkRoot + "QIMPETEMP\").
std::string nt6xFirstImageCommand(const std::string& scratch, const std::string& stamp);
// NT6XOUT.ISO from the second work tree (the file name is not quoted).
std::string nt6xSecondImageCommand(const std::string& scratch, const std::string& stamp);

// The UD marker folder of the second image, trailing backslash.
std::string nt6xMarkerFolder(const std::string& scratch);
// Removes the marker tree of the second image again.
std::string nt6xMarkerRemovalCommand(const std::string& scratch);

// The worker's failures, reported by the GUI thread once the wait is over.
std::string nt6xNoImageText(const std::string& image, int exitCode);

}  // namespace keldan
