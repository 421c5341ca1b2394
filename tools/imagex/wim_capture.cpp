// The capture with wimlib, on an earlier image where one serves (see wim_capture.h).
#include "tools/imagex/wim_capture.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/paths.h"
#include "tools/common/temp_output.h"
#include "tools/common/tool_report.h"
#include "tools/imagex/capture_plan.h"
#include "tools/imagex/content_hash.h"
#include "tools/imagex/earlier_image.h"
#include "tools/imagex/file_identity.h"
#include "tools/imagex/image_record.h"
#include "tools/imagex/wim_settings.h"

namespace keldan::tools {
namespace {

struct Paths {
  std::string source;
  std::string target;
  std::string earlier;  // where the earlier WIM is looked for
};

bool resolvePaths(const CaptureRequest& request, const CaptureEnvironment& environment,
                  Paths& paths, std::string& error) {
  std::error_code ec;
  paths.source = platform::hostPath(request.source);
  if (paths.source.empty() || !std::filesystem::is_directory(paths.source, ec)) {
    error = "the source folder " + request.source + " does not exist";
    return false;
  }
  paths.target = platform::hostPath(request.wimFile);
  if (paths.target.empty() || std::filesystem::is_directory(paths.target, ec)) {
    error = "cannot write the WIM file " + request.wimFile;
    return false;
  }
  paths.earlier =
      environment.earlierWim.empty() ? paths.target : platform::hostPath(environment.earlierWim);
  return true;
}

// The tree, scanned into a new WIM (nothing read but the file system's entries), and its entries.
bool scanTree(const CaptureRequest& request, const std::string& source, WimHandle& wim,
              std::vector<ImageEntry>& entries, std::string& error) {
  if (!newWim(request, wim, error)) return false;
  const int flags = WIMLIB_ADD_FLAG_WINCONFIG | (request.boot ? WIMLIB_ADD_FLAG_BOOT : 0);
  int rc = wimlib_add_image(wim.get(), source.c_str(), request.name.c_str(), nullptr, flags);
  if (rc == 0 && !request.description.empty())
    rc = wimlib_set_image_descripton(wim.get(), 1, request.description.c_str());
  if (rc == 0 && !listImage(wim.get(), 1, entries, error)) rc = WIMLIB_ERR_READ;
  if (rc != 0) {
    error = "cannot capture " + request.source + ": " + (error.empty() ? wimlibError(rc) : error);
    return false;
  }
  return true;
}

// The identity of each entry's file: none for folders and named streams, for a file that cannot
// be looked at, and for every file when the file system's change times cannot be trusted.
std::vector<std::optional<FileIdentity>> identities(const std::vector<ImageEntry>& entries,
                                                    const std::string& source) {
  std::vector<std::optional<FileIdentity>> result(entries.size());
  if (!keepsChangeTimes(source)) return result;
  for (size_t i = 0; i < entries.size(); ++i) {
    FileIdentity identity;
    if (!entries[i].isDirectory() && entries[i].stream.empty() &&
        identityOf(source + entries[i].wimPath, identity))
      result[i] = identity;
  }
  return result;
}

// The keys the new image keeps: those of files not changed shortly before the capture started.
std::vector<uint64_t> keysToKeep(const std::vector<ImageEntry>& entries,
                                 const std::vector<std::optional<FileIdentity>>& ids,
                                 int64_t startNs) {
  std::vector<uint64_t> keys;
  for (size_t i = 0; i < entries.size(); ++i)
    if (ids[i] && mayKeepKey(*ids[i], startNs)) keys.push_back(fileKey(entries[i].path, *ids[i]));
  return keys;
}

// Gives every entry with data its hash: the earlier image's for a trusted file, else the file's
// own, read here. False when one cannot be had (the tree is then not taken as unchanged).
bool completeHashes(std::vector<ImageEntry>& entries, const std::vector<bool>& trusted,
                    const EarlierImage& earlier, const std::string& source) {
  for (size_t i = 0; i < entries.size(); ++i) {
    ImageEntry& entry = entries[i];
    if (!entry.hasData() || !entry.sha1.empty()) continue;
    if (trusted[i]) {
      entry.sha1 = earlier.entries[earlier.byPath.at(entry.path)].sha1;
      continue;
    }
    std::string ignored;
    if (!entry.stream.empty() ||
        !sha1OfFile(source + entry.wimPath, entry.size, entry.sha1, ignored))
      return false;
  }
  return true;
}

// Whether the tree and the request are the earlier image's: its name was checked on opening.
bool isUnchanged(const CaptureRequest& request, std::vector<ImageEntry>& entries,
                 const std::vector<bool>& trusted, const EarlierImage& earlier,
                 const std::string& source) {
  return earlier.boot == request.boot && earlier.description == request.description &&
         shapeText(entries) == shapeText(earlier.entries) &&
         completeHashes(entries, trusted, earlier, source) && treeDigest(entries) == earlier.digest;
}

bool copyInto(int fd, const std::string& source, std::string& error) {
  FILE* in = std::fopen(source.c_str(), "rb");
  std::vector<char> buffer(1 << 20);
  bool ok = in != nullptr;
  while (ok) {
    const size_t got = std::fread(buffer.data(), 1, buffer.size(), in);
    for (size_t done = 0; ok && done < got;) {
      const ssize_t n = write(fd, buffer.data() + done, got - done);
      if (n < 0 && errno == EINTR) continue;
      ok = n > 0;
      if (ok) done += static_cast<size_t>(n);
    }
    if (got < buffer.size()) {
      ok = ok && !std::ferror(in);
      break;
    }
  }
  if (!ok) error = "cannot copy " + source + ": " + std::strerror(errno);
  if (in) std::fclose(in);
  return ok;
}

// The earlier WIM under the target's name when it lay elsewhere: a hard link where the file
// system allows, else a copy; renamed into place either way.
bool placeEarlier(const Paths& paths, std::string& error) {
  if (paths.earlier == paths.target) return true;
  TempOutput output;
  if (!output.open(paths.target, error)) return false;
  if (!output.linkTo(paths.earlier) && !copyInto(output.fd(), paths.earlier, error)) return false;
  return output.commit(error);
}

// The earlier image as the new image's template and source of stored data. Untrusted files leave
// the template first (in memory only), so that wimlib reads them.
bool buildOn(WIMStruct* wim, EarlierImage& earlier, const std::vector<ImageEntry>& entries,
             const std::vector<bool>& trusted, std::string& error) {
  std::vector<std::string> paths;
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].hasData() && entries[i].stream.empty() && !trusted[i] &&
        earlier.byPath.count(entries[i].path))
      paths.push_back(entries[i].wimPath);
  std::vector<wimlib_update_command> commands(paths.size());
  for (size_t i = 0; i < paths.size(); ++i) {
    commands[i].op = WIMLIB_UPDATE_OP_DELETE;
    commands[i].delete_.wim_path = &paths[i][0];
    commands[i].delete_.delete_flags = WIMLIB_DELETE_FLAG_FORCE;
  }
  WIMStruct* template_ = earlier.wim.get();
  int rc =
      commands.empty() ? 0 : wimlib_update_image(template_, 1, commands.data(), commands.size(), 0);
  if (rc == 0) rc = wimlib_reference_resources(wim, &template_, 1, 0);
  if (rc == 0) rc = wimlib_reference_template_image(wim, 1, template_, 1, 0);
  if (rc != 0) error = wimlibError(rc);
  return rc == 0;
}

// What the written WIM holds anew: its data blobs that the earlier WIM does not hold, and the
// files whose data they are.
void countNewData(WIMStruct* written, const std::vector<ImageEntry>& listing,
                  const StoredBlobs* earlier, CaptureResult& result) {
  StoredBlobs blobs;
  std::string ignored;
  if (!storedBlobs(written, blobs, ignored)) return;
  std::set<std::string> fresh;
  for (const auto& [sha1, bytes] : blobs.compressed) {
    if (earlier && earlier->sha1s.count(sha1)) continue;
    fresh.insert(sha1);
    result.bytes += bytes;
  }
  for (const ImageEntry& entry : listing)
    if (entry.hasData() && entry.stream.empty() && fresh.count(entry.sha1)) ++result.files;
}

bool setRecord(WIMStruct* wim, const std::string& digest, const std::vector<uint64_t>& keys) {
  return wimlib_set_image_property(wim, 1, kToolProperty, kWimlibToolMark) == 0 &&
         wimlib_set_image_property(wim, 1, kDigestProperty, digest.c_str()) == 0 &&
         wimlib_set_image_property(wim, 1, kFileKeysProperty, encodeKeys(keys).c_str()) == 0;
}

// Writes the image into a temporary file, then reads it back to record its digest and the keys
// (with the integrity table), counts what it holds anew and renames it into place.
bool writeWim(WIMStruct* wim, const std::string& wimFile, const Paths& paths,
              const std::vector<uint64_t>& keys, const StoredBlobs* earlier, CaptureResult& result,
              std::string& error) {
  TempOutput output;
  if (!output.open(paths.target, error)) return false;
  int rc = wimlib_write(wim, output.tempPath().c_str(), WIMLIB_ALL_IMAGES, 0, 0);
  WIMStruct* raw = nullptr;
  if (rc == 0) rc = wimlib_open_wim(output.tempPath().c_str(), WIMLIB_OPEN_FLAG_WRITE_ACCESS, &raw);
  WimHandle written(raw);
  std::vector<ImageEntry> listing;
  if (rc == 0 && !listImage(raw, 1, listing, error)) rc = WIMLIB_ERR_READ;
  if (rc == 0) {
    countNewData(raw, listing, earlier, result);
    if (!setRecord(raw, treeDigest(listing), keys)) rc = WIMLIB_ERR_XML;
  }
  if (rc == 0) rc = wimlib_overwrite(raw, WIMLIB_WRITE_FLAG_CHECK_INTEGRITY, 0);
  if (rc != 0) {
    error = "cannot write " + wimFile + ": " + (error.empty() ? wimlibError(rc) : error);
    return false;
  }
  written.reset();
  return output.commit(error);
}

// The earlier image, when one may serve; otherwise why not.
bool findEarlier(const CaptureRequest& request, const CaptureEnvironment& environment,
                 const Paths& paths, EarlierImage& earlier, std::string& why) {
  std::error_code ec;
  if (environment.fullCapture) {
    why = "a full capture was asked for";
  } else if (!std::filesystem::is_regular_file(paths.earlier, ec)) {
    why = "no earlier image";
  } else if (std::string reason; !openEarlierImage(paths.earlier, request, earlier, reason)) {
    why = "the earlier image " + reason;
  } else {
    return true;
  }
  return false;
}

// wimlib's progress while it writes: the uncompressed bytes of file data done of the total, for
// the caller's report (tool_report.h).
wimlib_progress_status reportWriteProgress(wimlib_progress_msg message, wimlib_progress_info* info,
                                           void* report) {
  if (message == WIMLIB_PROGRESS_MSG_WRITE_STREAMS && info)
    static_cast<ToolReport*>(report)->progress(info->write_streams.completed_bytes,
                                               info->write_streams.total_bytes);
  return WIMLIB_PROGRESS_STATUS_CONTINUE;
}

}  // namespace

bool captureToWim(const CaptureRequest& request, const CaptureEnvironment& environment,
                  CaptureResult& result, std::string& error) {
  Paths paths;
  if (!resolvePaths(request, environment, paths, error)) return false;
  const int64_t startNs = clockNowNs();

  // An earlier image that cannot serve is no error of the capture: wimlib keeps quiet about it.
  wimlib_set_print_errors(false);
  EarlierImage earlier;
  bool haveEarlier = findEarlier(request, environment, paths, earlier, result.why);
  // wimlib's own error lines name the file a scan or read failed on (standard error, the log).
  wimlib_set_print_errors(true);
  WimHandle wim;
  std::vector<ImageEntry> entries;
  if (!scanTree(request, paths.source, wim, entries, error)) return false;
  std::vector<std::optional<FileIdentity>> ids = identities(entries, paths.source);

  for (const ImageEntry& entry : entries)
    if (entry.hasData() && entry.stream.empty()) ++result.withData;
  if (haveEarlier) {
    const std::vector<bool> trusted = trustedEntries(entries, ids, earlier);
    result.unread = static_cast<uint64_t>(std::count(trusted.begin(), trusted.end(), true));
    if (isUnchanged(request, entries, trusted, earlier, paths.source)) {
      result.outcome = CaptureOutcome::Reused;
      return placeEarlier(paths, error);
    }
    std::string problem;
    if (!buildOn(wim.get(), earlier, entries, trusted, problem)) {
      // The new image may hold references to it by now: scan again, without it.
      result.why = "the earlier image cannot serve as a template (" + problem + ")";
      haveEarlier = false;
      result.unread = 0;
      if (!scanTree(request, paths.source, wim, entries, error)) return false;
      ids = identities(entries, paths.source);
    }
  }
  result.outcome = haveEarlier ? CaptureOutcome::Updated : CaptureOutcome::Captured;
  ToolReport progress(environment.reportFile.empty() ? ""
                                                     : platform::hostPath(environment.reportFile));
  if (progress.active())
    wimlib_register_progress_function(wim.get(), reportWriteProgress, &progress);
  return writeWim(wim.get(), request.wimFile, paths, keysToKeep(entries, ids, startNs),
                  haveEarlier ? &earlier.blobs : nullptr, result, error);
}

}  // namespace keldan::tools
