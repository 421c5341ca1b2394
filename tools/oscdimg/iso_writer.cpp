// libisofs write options and the copy of the image stream to the target (see iso_writer.h).
#include "tools/oscdimg/iso_writer.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <cstring>
#include <vector>

#include "tools/common/temp_output.h"

namespace keldan::tools {
namespace {

// 128 KiB per read. The stream gives a request only in full (or end of data), so the last
// request asks for exactly what is left of the announced size.
constexpr uint64_t kReadSize = 64 * 2048;

struct OptsDeleter {
  void operator()(IsoWriteOpts* opts) const { iso_write_opts_free(opts); }
};

void setNameRules(IsoWriteOpts* opts, const WriteOptions& options) {
  // Level 1 means 8.3 names; with long names the calls below relax level 3 further.
  iso_write_opts_set_iso_level(opts, options.longNames ? 3 : 1);
  iso_write_opts_set_rockridge(opts, 0);
  iso_write_opts_set_joliet(opts, 0);
  if (options.longNames) {
    iso_write_opts_set_max_37_char_filenames(opts, 1);
    iso_write_opts_set_omit_version_numbers(opts, 1);
    iso_write_opts_set_allow_deep_paths(opts, 1);
    iso_write_opts_set_allow_longer_paths(opts, 1);
    iso_write_opts_set_no_force_dots(opts, 1);
    iso_write_opts_set_allow_dir_id_ext(opts, 1);
  }
  if (options.keepLowerCase) iso_write_opts_set_allow_lowercase(opts, 1);
  if (options.ansiNames) iso_write_opts_set_allow_full_ascii(opts, 1);
  // Only the three options together switch name translation off; with fewer, the rules set above
  // still shape the names.
  if (options.longNames && options.keepLowerCase && options.ansiNames)
    iso_write_opts_set_untranslated_name_len(opts, -1);
  iso_write_opts_set_relaxed_vol_atts(opts, 1);
}

void setTimeRules(IsoWriteOpts* opts, const WriteOptions& options) {
  iso_write_opts_set_dir_rec_mtime(opts, 1);
  iso_write_opts_set_always_gmt(opts, options.timeIsUtc ? 1 : 0);
  // Without a stamp the nodes keep their own times.
  if (!options.timeStamp) return;
  time_t stamp = static_cast<time_t>(*options.timeStamp);
  // Mode 2 replaces node times with the default timestamp, so the next call must supply it.
  iso_write_opts_set_replace_timestamps(opts, 2);
  iso_write_opts_set_default_timestamp(opts, stamp);
  iso_write_opts_set_pvd_times(opts, stamp, stamp, 0, 0, const_cast<char*>(""));
}

// The first queued libisofs message of severity SORRY or worse, if any.
std::string queuedProblem() {
  int code = 0, imageId = 0;
  // libisofs writes into these buffers without knowing their sizes: messages may take 4096 bytes
  // and severities 80, so neither array may shrink.
  char text[4096] = "", severity[81] = "";
  if (iso_obtain_msgs(const_cast<char*>("SORRY"), &code, &imageId, text, severity) > 0) return text;
  return "";
}

// write() may take only part of the data, so the loop advances by what was accepted. An
// interrupted call is repeated, and a result of 0 counts as failure, which avoids an endless loop.
bool writeAll(int fd, const unsigned char* data, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool copyStream(burn_source* source, uint64_t size, int fd, std::string& error) {
  std::vector<unsigned char> buffer(kReadSize);
  for (uint64_t left = size; left > 0;) {
    // A stream of 307200 bytes is read as 131072, 131072 and 45056.
    int want = static_cast<int>(left < kReadSize ? left : kReadSize);
    int got = source->read_xt(source, buffer.data(), want);
    if (got != want) {
      std::string problem = queuedProblem();
      error = "cannot produce the image" + (problem.empty() ? std::string() : ": " + problem);
      return false;
    }
    if (!writeAll(fd, buffer.data(), static_cast<size_t>(got))) {
      error = std::string("cannot write the image: ") + std::strerror(errno);
      return false;
    }
    left -= static_cast<uint64_t>(got);
  }
  return true;
}

// Cancelling must come before free_data, because libisofs produces the stream in a thread of its
// own that has to stop first. free_data releases only the contents, so the struct is freed
// separately.
void releaseSource(burn_source* source, bool cancel) {
  if (cancel) source->cancel(source);
  source->free_data(source);
  std::free(source);
}

}  // namespace

// Sets the options, opens the temporary output, lets libisofs lay out the image, checks its size
// and copies the stream. The target is replaced only by the commit at the end, which no failure
// path reaches.
bool writeIsoImage(IsoImage* image, const WriteOptions& options, const std::string& targetHostPath,
                   std::string& error) {
  IsoWriteOpts* raw = nullptr;
  if (iso_write_opts_new(&raw, 0) < 0) {
    error = "cannot set up the image options";
    return false;
  }
  std::unique_ptr<IsoWriteOpts, OptsDeleter> opts(raw);
  setNameRules(raw, options);
  setTimeRules(raw, options);

  TempOutput output;
  // Opened before the layout, so an unusable target fails before that work is done.
  if (!output.open(targetHostPath, error)) return false;
  burn_source* source = nullptr;
  int rc = iso_image_create_burn_source(image, raw, &source);
  if (rc < 0) {
    std::string problem = queuedProblem();
    error = std::string("cannot lay out the image: ") +
            (problem.empty() ? iso_error_to_msg(rc) : problem);
    return false;
  }
  uint64_t size = static_cast<uint64_t>(source->get_size(source));
  // An image of exactly the limit passes. The source already exists here, so a refusal must cancel
  // and release it.
  if (!options.noSizeLimit && size > kCdImageLimit) {
    releaseSource(source, true);
    error = "the image would be " + std::to_string(size) +
            " bytes, over the CD limit of 681984000 (use -m)";
    return false;
  }
  bool copied = copyStream(source, size, output.fd(), error);
  releaseSource(source, !copied);
  if (copied) {
    // libisofs can deliver the full length despite trouble with an input file, so the message
    // queue is checked even after a complete copy.
    std::string problem = queuedProblem();
    if (!problem.empty()) {
      error = "the image is incomplete: " + problem;
      return false;
    }
  }
  return copied && output.commit(error);
}

}  // namespace keldan::tools
