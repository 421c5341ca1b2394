// The one-pass image output (see image_writer.h).
#include "tools/isowriter/image_writer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "tools/isowriter/iso_names.h"
#include "tools/isowriter/iso_records.h"
#include "tools/isowriter/iso_time.h"

namespace keldan::iso {
namespace {

// Writes an image front to back in one pass. metadataSectors builds the sectors before the first
// file data in memory, placing descriptors, path tables, boot catalog and directories at the
// positions the layout planned. writeImage writes that block, has DataCopier append the files in
// the layout's order, and sets the final length through HostWriter::finish. The copier does not
// seek to a file's sector, so the planned positions hold only if the write order and the padding
// match the layout.
constexpr size_t kCopyBlock = 1 << 20;
constexpr uint32_t kPvdLba = 16;

std::string rootRecord(const ImageInput& input, const PlannedTree& tree) {
  const PlannedDir& root = tree.dirs[0];
  return directoryRecord(std::string(1, '\0'), root.lba, root.size, recordDate(input.nodes[0].time),
                         kFlagDirectory);
}

// Builds the folder's records in one string, "." and ".." first, and lays it over the zeroed
// sectors at dir.lba.
void putDirectory(const ImageInput& input, const PlannedTree& tree, const PlannedDir& dir,
                  std::string& out) {
  const PlannedDir& parent = tree.dirs[dir.parent];
  std::string records = directoryRecord(std::string(1, '\0'), dir.lba, dir.size,
                                        recordDate(input.nodes[dir.node].time), kFlagDirectory);
  records += directoryRecord(std::string(1, '\1'), parent.lba, parent.size,
                             recordDate(input.nodes[parent.node].time), kFlagDirectory);
  for (const PlannedRecord& r : dir.records) {
    std::string record =
        directoryRecord(r.id, r.lba, r.size, recordDate(input.nodes[r.node].time), r.flags);
    // A record may not cross a sector boundary: with 2020 bytes used of 2048, a 40-byte record is
    // preceded by 28 zeros. The planned dir.size must follow from the same rule.
    if (records.size() % kSector + record.size() > kSector)
      records.append(kSector - records.size() % kSector, '\0');
    records += record;
  }
  // Replacing as many bytes as are inserted keeps the later sectors where they are.
  out.replace(size_t{dir.lba} * kSector, records.size(), records);
}

void putPathTables(const PlannedTree& tree, std::string& out) {
  std::string little, big;
  for (const PlannedDir& dir : tree.dirs) {
    // A folder's number in the table is its index in dirs plus 1, so both tables must be built in
    // the order of dirs.
    uint16_t parent = static_cast<uint16_t>(dir.parent + 1);
    little += pathTableRecord(dir.id, dir.lba, parent, false);
    big += pathTableRecord(dir.id, dir.lba, parent, true);
  }
  out.replace(size_t{tree.lPathLba} * kSector, little.size(), little);
  out.replace(size_t{tree.mPathLba} * kSector, big.size(), big);
}

// Sixteen two-byte characters make 32 bytes, the length the primary volume id is cut to.
std::string ucs2VolumeId(const std::string& utf8) {
  JolietName name = jolietNameOf(utf8, true, 16);
  return jolietIdentifier(name);
}

void putDescriptors(const ImageInput& input, const Layout& layout, std::string& out) {
  VolumeFields primary;
  primary.volumeId = input.volumeId.substr(0, 32);
  primary.spaceSize = layout.totalSectors;
  primary.pathTableSize = layout.iso.pathTableSize;
  primary.lPathLba = layout.iso.lPathLba;
  primary.mPathLba = layout.iso.mPathLba;
  primary.rootRecord = rootRecord(input, layout.iso);
  primary.date = volumeDate(input.volumeTime);
  // The descriptor must be exactly one sector long, or everything after it would shift.
  out.replace(size_t{kPvdLba} * kSector, kSector, volumeDescriptor(primary));
  if (!input.boot.empty())
    out.replace(size_t{layout.bootRecordLba} * kSector, kSector,
                bootRecordDescriptor(layout.catalogLba));
  if (input.joliet) {
    // Starting from the primary fields keeps the volume size and date the same in both; the tree's
    // own positions are then replaced.
    VolumeFields joliet = primary;
    joliet.joliet = true;
    joliet.volumeId = ucs2VolumeId(input.volumeIdUtf8);
    joliet.pathTableSize = layout.joliet.pathTableSize;
    joliet.lPathLba = layout.joliet.lPathLba;
    joliet.mPathLba = layout.joliet.mPathLba;
    joliet.rootRecord = rootRecord(input, layout.joliet);
    out.replace(size_t{layout.jolietDescriptorLba} * kSector, kSector, volumeDescriptor(joliet));
  }
  out.replace(size_t{layout.terminatorLba} * kSector, kSector, terminatorDescriptor());
}

// Reads exactly `size` bytes (holes as zeros) or fails with "changed".
bool readFull(HostReader& reader, char* buffer, size_t size, const FileData& file,
              std::string& error) {
  for (size_t done = 0; done < size;) {
    size_t got = 0;
    bool hole = false;
    if (!reader.read(buffer + done, size - done, got, hole, error)) return false;
    // The size was checked when the input was planned, so an early end means the file has shrunk,
    // and without this test the loop would not end.
    if (got == 0) {
      error = file.hostPath + " became shorter while the image was written";
      return false;
    }
    if (hole) std::memset(buffer + done, 0, got);
    done += got;
  }
  return true;
}

// The 32-bit sum of the little-endian words of a boot file from byte 64 on.
bool bootFileChecksum(const FileData& file, std::vector<char>& buffer, uint32_t& sum,
                      std::string& error) {
  HostReader reader;
  if (!reader.open(file.hostPath, error)) return false;
  sum = 0;
  for (uint64_t at = 0; at < file.size;) {
    size_t n = static_cast<size_t>(std::min<uint64_t>(file.size - at, buffer.size()));
    // Full reads keep each block but the last at 1 MiB, a multiple of 4, so no word is split
    // between two blocks.
    if (!readFull(reader, buffer.data(), n, file, error)) return false;
    for (size_t i = 0; i + 4 <= n; i += 4) {
      // The first 64 bytes are not summed; the table itself will replace bytes 8 to 63.
      if (at + i < 64) continue;
      const unsigned char* p = reinterpret_cast<const unsigned char*>(buffer.data() + i);
      // The top byte is widened before the shift so that it cannot reach the sign bit of an int.
      // Bytes 01 02 03 04 add 0x04030201, and the sum wraps at 32 bits.
      sum += static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16) | uint32_t{p[3]} << 24;
    }
    at += n;
  }
  return true;
}

// Appends files to the output at its current position. done_ counts image bytes, padding included,
// and buffer_ serves both the checksum pass and the copy.
class DataCopier {
 public:
  DataCopier(HostWriter& out, const ProgressFn& progress, uint64_t total)
      : out_(out), progress_(progress), total_(total), buffer_(kCopyBlock) {}

  bool copy(const FileData& file, uint32_t lba, std::string& error);
  void start(uint64_t done) { done_ = done; }

 private:
  bool copyBytes(HostReader& reader, const FileData& file, const std::string& patch,
                 std::string& error);

  HostWriter& out_;
  const ProgressFn& progress_;
  uint64_t total_;
  uint64_t done_ = 0;
  std::vector<char> buffer_;
};

// lba is used only inside the boot information table, not to position the output. A boot file with
// a table is read twice, since its checksum must be known before its first bytes are written.
bool DataCopier::copy(const FileData& file, uint32_t lba, std::string& error) {
  std::string patch;
  if (file.bootInfoTable) {
    uint32_t sum = 0;
    if (file.size < 64 || file.size > 0xFFFFFFFFull) {
      error = "the boot file " + file.hostPath + " is too small for a boot information table";
      return false;
    }
    if (!bootFileChecksum(file, buffer_, sum, error)) return false;
    patch = bootInfoTable(kPvdLba, lba, static_cast<uint32_t>(file.size), sum);
  }
  HostReader reader;
  if (!reader.open(file.hostPath, error)) return false;
  // The sectors after this file are already planned, so a changed size would move everything
  // behind it.
  if (reader.size() != file.size) {
    error = file.hostPath + " changed size while the image was made";
    return false;
  }
  if (!copyBytes(reader, file, patch, error)) return false;
  // Fills up the last sector: 5000 bytes use 904 of the third one and need 1144 zeros. The outer
  // remainder turns a full sector's 2048 into 0.
  uint64_t pad = (kSector - file.size % kSector) % kSector;
  if (pad > 0 && !out_.write(std::string(pad, '\0').data(), pad, error)) return false;
  done_ += pad;
  return true;
}

bool DataCopier::copyBytes(HostReader& reader, const FileData& file, const std::string& patch,
                           std::string& error) {
  for (uint64_t at = 0; at < file.size;) {
    size_t want = static_cast<size_t>(std::min<uint64_t>(file.size - at, buffer_.size()));
    size_t got = 0;
    bool hole = false;
    if (!reader.read(buffer_.data(), want, got, hole, error)) return false;
    if (got == 0) {
      error = file.hostPath + " became shorter while the image was written";
      return false;
    }
    // A hole is skipped instead of written, except where the boot information table may have to be
    // put into it.
    if (hole && !(patch.size() && at < 64)) {
      if (!out_.skip(got, error)) return false;
    } else {
      if (hole) std::memset(buffer_.data(), 0, got);
      // Patch byte i belongs at file offset 8 + i, and only those inside this block are set. If
      // the first read gave 20 bytes, bytes 0 to 11 go in now and byte 12 lands at buffer_[0] of
      // the next block.
      for (size_t i = 0; i < patch.size(); ++i)
        if (at <= 8 + i && 8 + i < at + got) buffer_[8 + i - at] = patch[i];
      if (!out_.write(buffer_.data(), got, error)) return false;
    }
    at += got;
    done_ += got;
    if (progress_) progress_(done_, total_);
  }
  return true;
}

}  // namespace

// The buffer starts as zeros, so sectors and padding that nothing is placed on are written as
// zeros.
bool metadataSectors(const ImageInput& input, const Layout& layout, std::string& bytes,
                     std::string& error) {
  bytes.assign(size_t{layout.firstDataLba} * kSector, '\0');
  putDescriptors(input, layout, bytes);
  putPathTables(layout.iso, bytes);
  if (input.joliet) putPathTables(layout.joliet, bytes);
  if (!input.boot.empty()) {
    std::vector<CatalogEntry> entries;
    for (const BootEntry& e : input.boot)
      entries.push_back(CatalogEntry{e.platformId, e.loadSectors, layout.dataLba[e.data]});
    std::string sector;
    if (!bootCatalog(entries, sector)) {
      error = "too many boot entries for one boot catalog sector";
      return false;
    }
    bytes.replace(size_t{layout.catalogLba} * kSector, kSector, sector);
  }
  for (const PlannedDir& dir : layout.iso.dirs) putDirectory(input, layout.iso, dir, bytes);
  // There is no test of input.joliet here, so without Joliet this list has to be empty.
  for (const PlannedDir& dir : layout.joliet.dirs) putDirectory(input, layout.joliet, dir, bytes);
  return true;
}

bool writeImage(const ImageInput& input, const Layout& layout, HostWriter& out,
                const ProgressFn& progress, std::string& error) {
  std::string meta;
  if (!metadataSectors(input, layout, meta, error) || !out.write(meta.data(), meta.size(), error))
    return false;
  uint64_t total = uint64_t{layout.totalSectors} * kSector;
  DataCopier copier(out, progress, total);
  // The metadata is already written, so progress starts from its size and not from 0.
  copier.start(meta.size());
  // copy opens a host path, so writeOrder must leave out the boot catalog, which went out with the
  // metadata.
  for (size_t d : layout.writeOrder)
    if (!copier.copy(input.files[d], layout.dataLba[d], error)) return false;
  if (progress) progress(total, total);
  // Setting the length also covers a hole skipped at the very end. The file keeps its temporary
  // name until the caller commits it.
  return out.finish(total, error);
}

}  // namespace keldan::iso
