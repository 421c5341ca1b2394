// mkisofs's options as an ISO image input: path specs (with graft points) merged into one tree,
// the name rules of -iso-level, -l, -N, -d, -relaxed-filenames, -allow-lowercase and
// -allow-multidot, Joliet with -J (103 characters with -joliet-long), the -hide, -hidden and
// -hide-joliet patterns, and the El Torito entries whose boot files lie in the tree.
// Entry times are the files' own, written in UTC; the volume's time is SOURCE_DATE_EPOCH when
// set, else the time of the run. It writes nothing (write_image.h does).
#pragma once
#include <string>
#include <vector>

#include "tools/isowriter/image_input.h"
#include "tools/mkisofs/mkisofs_args.h"

namespace keldan::tools {

// False with the message to print (lines ending in "\n").
bool mkisofsInput(const MkisofsRequest& request, iso::ImageInput& input, std::string& error);

// What mkisofs reports of the boot entries before it writes ("Size of boot image is ...").
std::vector<std::string> bootReport(const iso::ImageInput& input);

}  // namespace keldan::tools
