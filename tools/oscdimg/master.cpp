// oscdimg's options as an image input, and the write of that image (see master.h).
//
// File-system options: plain ISO 9660 (no Joliet); without -n, 8.3 names in upper case with
// ";1"; with -n, names up to 207 bytes with every dot kept and no ";1"; -d keeps lower case; -c
// keeps every 8-bit character (names in code page 936) and the printable ASCII ones. Directory
// records carry each entry's time or the -t stamp (also the volume's), in UTC with -g. Boot
// files are outside the tree: no-emulation entries that load the whole file, hidden from the
// tree with the boot catalog. Without -m an image over 681,984,000 bytes (a CD) is refused.
#include "tools/oscdimg/master.h"

#include "tools/isowriter/host_files.h"
#include "tools/isowriter/tree_builder.h"

namespace keldan::tools {
namespace {

constexpr uint64_t kCdImageLimit = 681984000;
constexpr size_t kLongNameBytes = 207;

iso::NameRules nameRules(const MasterRequest& request) {
  iso::NameRules rules;
  if (request.longNames) {
    rules.eightThree = false;
    rules.maxLength = kLongNameBytes;
    rules.version = false;
    rules.forceDot = false;
    rules.multiDot = true;
  }
  rules.keepLowerCase = request.keepLowerCase;
  rules.ansi = request.ansiNames;
  rules.relaxed = request.ansiNames;
  return rules;
}

bool addBootEntries(const MasterRequest& request, iso::ImageInput& input, std::string& error) {
  for (const BootEntry& entry : request.bootEntries) {
    std::string path = iso::resolvePath(entry.file);
    iso::HostEntry file;
    std::string ignored;
    if (path.empty() || !iso::statPath(path, file, ignored) || file.folder) {
      error = "the boot file " + entry.file + " does not exist";
      return false;
    }
    if (file.size == 0) {
      error = "the boot file " + entry.file + " is empty";
      return false;
    }
    size_t data = iso::addFileData(input, path, file.size);
    input.boot.push_back(
        iso::BootEntry{entry.platformId, data, iso::wholeFileLoadSectors(file.size)});
  }
  if (!input.boot.empty()) iso::bootCatalogData(input);
  return true;
}

}  // namespace

bool oscdimgInput(const MasterRequest& request, iso::ImageInput& input, std::string& error) {
  std::string source = iso::resolvePath(request.source);
  iso::HostEntry root;
  std::string ignored;
  if (source.empty() || !iso::statPath(source, root, ignored) || !root.folder) {
    error = "the source folder " + request.source + " does not exist";
    return false;
  }
  input = iso::newImageInput();
  input.volumeId = iso::ansiName(request.label);
  input.volumeIdUtf8 = request.label;
  input.names = nameRules(request);
  input.storeIdenticalOnce = request.storeDuplicatesOnce;
  input.sizeLimit = request.noSizeLimit ? 0 : kCdImageLimit;
  iso::TimeRule time{request.timeStamp, request.timeIsUtc};
  input.volumeTime = time.of(iso::hostClockSeconds());
  if (!addBootEntries(request, input, error)) return false;
  iso::TreeBuilder tree(input, time, request.includeHidden);
  if (!tree.addFolderContents(0, source, error)) return false;
  tree.finish();
  return true;
}

bool masterImage(const MasterRequest& request, std::string& error,
                 const iso::AfterWriteFn& afterWrite, const iso::ProgressFn& progress) {
  iso::ImageInput input;
  if (!oscdimgInput(request, input, error)) return false;
  std::string target = iso::resolvePath(request.target);
  if (target.empty()) {
    error = "cannot write the image " + request.target;
    return false;
  }
  return iso::writeIsoFile(input, target, progress, error, afterWrite);
}

}  // namespace keldan::tools
