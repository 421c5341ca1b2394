// The texts of the SETUPLDR image build: the oscdimg command line and the messages.
#pragma once
#include <string>

namespace keldan {

extern const char* const kSetupldrBaseName;  // the base name of the SETUPLDR image and its files

// The volume label: the base name with every "_" replaced by a blank.
std::string setupldrLabel();

// The oscdimg command line. scratch is {T} (workspace_paths.h); uefi chooses the
// -bootdata:2 form with the UEFI boot image 8PE_EFI\EFIB as the second entry.
std::string setupldrCommandLine(const std::string& scratch, const std::string& stamp, bool uefi);

// The output in use (its backup could not be made).
std::string setupldrBusyMessage(const std::string& busyName);
// No MYCD\AXPE\grldr; longFolder is the program's folder in its long form, trailing backslash.
std::string setupldrMissingLoaderMessage(const std::string& longFolder);
// oscdimg left no image.
std::string setupldrNoImageMessage(int exitCode);
// oscdimg exited non-zero although an image file is there.
std::string setupldrToolFailedMessage(int exitCode);
// What went wrong with the oscdimg run: one of the two texts above, empty when the run succeeded.
std::string setupldrFailureMessage(int exitCode, bool imageExists);

}  // namespace keldan
