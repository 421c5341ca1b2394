// mkisofs's command line, the options a boot-media kit passes:
//   -o FILE -V ID -v -quiet -l -J -joliet-long -N -d -D -relaxed-filenames -allow-lowercase
//   -allow-multidot -iso-level 1..4 -b FILE -c FILE -no-emul-boot -boot-load-size N
//   -boot-info-table -eltorito-alt-boot -e FILE -eltorito-platform ID -hide GLOB -hidden GLOB
//   -hide-joliet GLOB -graft-points, and path specs ("host" or, with -graft-points,
//   "image/path=host"). Options take one or two dashes; -o, -V, -b, -c and -e also take their
//   value glued on ("-oout.iso"). Parsing only; the image is made in mkisofs_input.h.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace keldan::tools {

struct MkisofsBoot {
  std::string image;  // image path of the boot file (in the tree)
  bool efi = false;   // given by -e
  bool noEmulation = false;
  int platform = -1;     // -eltorito-platform; -1: 0x00, or 0xEF for -e
  int loadSectors = -1;  // -boot-load-size; -1: the whole file
  bool infoTable = false;
};

struct PathSpec {
  std::string imagePath;  // "" without a graft point
  std::string hostPath;
};

struct MkisofsRequest {
  std::string output, volumeId;
  bool verbose = false, quiet = false;
  int isoLevel = 1;
  bool allow31 = false, joliet = false, jolietLong = false, omitVersion = false;
  bool omitPeriod = false, relaxed = false, lowerCase = false, multiDot = false;
  bool graftPoints = false;
  std::string catalog;
  std::vector<MkisofsBoot> boot;
  std::vector<std::string> hide, hidden, hideJoliet;
  std::vector<PathSpec> paths;
};

struct MkisofsArgs {
  bool ok = false;
  std::string error;  // the whole message, lines ending in "\n"
  MkisofsRequest request;
};

MkisofsArgs parseMkisofsArgs(const std::vector<std::string>& args);

// "x86", "PPC", "Mac", "efi" or a number (decimal or 0x hex); -1 when unknown.
int platformId(const std::string& text);

}  // namespace keldan::tools
