// Mastering of one ISO image with libisofs (see master.h).
#include "tools/oscdimg/master.h"

#include "tools/oscdimg/libisofs_api.h"

#include <memory>

#include "platform/codepage.h"
#include "platform/paths.h"
#include "tools/oscdimg/boot_entries.h"
#include "tools/oscdimg/iso_writer.h"
#include "tools/oscdimg/source_tree.h"

namespace keldan::tools {
namespace {

struct ImageDeleter {
  void operator()(IsoImage* image) const { iso_image_unref(image); }
};
using ImageHandle = std::unique_ptr<IsoImage, ImageDeleter>;

// Names reach libisofs in code page 936 and leave it unchanged: input and output charset agree.
bool startLibrary(std::string& error) {
  if (iso_init() < 0) {
    error = "cannot start libisofs";
    return false;
  }
  iso_set_msgs_severities(const_cast<char*>("SORRY"), const_cast<char*>("NEVER"),
                          const_cast<char*>("oscdimg"));
  if (iso_set_local_charset(const_cast<char*>("CP936"), 0) != 1) {
    error = "the host has no CP936 character set conversion";
    return false;
  }
  return true;
}

bool resolveBootEntries(const MasterRequest& request, std::vector<HostBootEntry>& entries,
                        std::string& error) {
  for (const BootEntry& entry : request.bootEntries) {
    std::string host = platform::hostPath(entry.file);
    if (host.empty()) {
      error = "the boot file " + entry.file + " does not exist";
      return false;
    }
    entries.push_back(HostBootEntry{entry.platformId, host});
  }
  return true;
}

WriteOptions writeOptionsOf(const MasterRequest& request) {
  WriteOptions options;
  options.longNames = request.longNames;
  options.keepLowerCase = request.keepLowerCase;
  options.ansiNames = request.ansiNames;
  options.noSizeLimit = request.noSizeLimit;
  options.timeIsUtc = request.timeIsUtc;
  options.timeStamp = request.timeStamp;
  return options;
}

}  // namespace

bool masterImage(const MasterRequest& request, std::string& error) {
  std::string source = platform::hostPath(request.source);
  std::string target = platform::hostPath(request.target);
  if (source.empty()) {
    error = "the source folder " + request.source + " does not exist";
    return false;
  }
  if (target.empty()) {
    error = "cannot write the image " + request.target;
    return false;
  }
  std::vector<HostBootEntry> bootEntries;
  if (!resolveBootEntries(request, bootEntries, error) || !startLibrary(error)) return false;

  IsoImage* raw = nullptr;
  std::string label = platform::utf8ToCp936(request.label);
  if (iso_image_new(label.c_str(), &raw) < 0) {
    error = "cannot create an image";
    return false;
  }
  ImageHandle image(raw);
  iso_image_set_volume_id(raw, label.c_str());

  TreeOptions tree{request.includeHidden, request.storeDuplicatesOnce, request.timeStamp};
  if (!addSourceTree(raw, source, tree, error)) return false;
  if (!bootEntries.empty() && !addBootEntries(raw, bootEntries, error)) return false;
  return writeIsoImage(raw, writeOptionsOf(request), target, error);
}

}  // namespace keldan::tools
