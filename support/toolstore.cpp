// The packed form (size + zlib level-9 stream) and the tool store that writes catalogue rows out.
//
// It does not hold the catalogue itself: ToolStore::builtIn() lives with the linked blobs in
// resources/, and tests hand in their own lookup.
#include "support/toolstore.h"

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <new>

#include "platform/files.h"
#include "support/fileops.h"

namespace keldan {

namespace {

constexpr size_t kSizeFieldBytes = 4;
// deflate never shrinks data by more than about 1032:1; a size field beyond that is damage.
constexpr uint64_t kMaxInflateRatio = 1100;

std::string upperAscii(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

void putSizeLittleEndian(std::string& out, uint32_t size) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((size >> (8 * i)) & 0xFF));
}

uint32_t sizeLittleEndian(const std::string& packed) {
  uint32_t size = 0;
  for (int i = 3; i >= 0; --i) size = (size << 8) | static_cast<unsigned char>(packed[i]);
  return size;
}

// Rows that hold programs: written with the executable flag where the host needs one.
bool isProgramRow(const std::string& upperName) {
  static const char* const kPrograms[] = {"CACLS",    "CDIMAGE",    "CDIMAGEX64",
                                          "MAGEX60",  "MAGEX60X64", "MAGEX62",
                                          "MAGEXX64", "MKISOFS",    "TQ8UDTOOL"};
  for (const char* program : kPrograms)
    if (upperName == program) return true;
  return false;
}

}  // namespace

std::string packBytes(const std::string& raw) {
  uLongf bound = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(kSizeFieldBytes + bound, '\0');
  std::string header;
  putSizeLittleEndian(header, static_cast<uint32_t>(raw.size()));
  packed.replace(0, kSizeFieldBytes, header);
  const int rc = compress2(reinterpret_cast<Bytef*>(&packed[kSizeFieldBytes]), &bound,
                           reinterpret_cast<const Bytef*>(raw.data()),
                           static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION);
  if (rc != Z_OK) return std::string();  // only on exhausted memory
  packed.resize(kSizeFieldBytes + bound);
  return packed;
}

std::optional<std::string> unpackBytes(const std::string& packed) {
  if (packed.size() < kSizeFieldBytes) return std::nullopt;
  const uint32_t size = sizeLittleEndian(packed);
  const uint64_t streamBytes = packed.size() - kSizeFieldBytes;
  if (size > streamBytes * kMaxInflateRatio + 64) return std::nullopt;
  // One spare byte shows a stream that inflates to more than the size field says.
  std::string buffer;
  try {
    buffer.assign(static_cast<size_t>(size) + 1, '\0');
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  uLongf produced = static_cast<uLongf>(buffer.size());
  uLong consumed = static_cast<uLong>(streamBytes);
  const int rc =
      uncompress2(reinterpret_cast<Bytef*>(&buffer[0]), &produced,
                  reinterpret_cast<const Bytef*>(packed.data() + kSizeFieldBytes), &consumed);
  if (rc != Z_OK || produced != size) return std::nullopt;
  buffer.resize(size);
  return buffer;
}

bool packFile(const std::string& source, const std::string& target) {
  std::string raw;
  if (!platform::readFileBytes(source, raw)) return false;
  if (raw.size() > UINT32_MAX) return false;
  const std::string packed = packBytes(raw);
  if (packed.empty()) return false;
  return writeFile(target, packed);
}

ToolStore::ToolStore(Lookup lookup, std::string overrideDir)
    : lookup_(std::move(lookup)), overrideDir_(std::move(overrideDir)) {}

bool ToolStore::unpackResource(const std::string& name, const std::string& target) const {
  const std::string upperName = upperAscii(name);
  const bool program = isProgramRow(upperName);
  if (!overrideDir_.empty()) {
    // The path service finds the file ignoring case.
    const std::string raw = overrideDir_ + "\\" + upperName;
    if (platform::fileExists(raw)) {
      std::string bytes;
      return platform::readFileBytes(raw, bytes) && writeFile(target, bytes, program);
    }
  }
  if (!lookup_) return false;
  const std::optional<std::string> packed = lookup_(upperName);
  if (!packed) return false;
  const std::optional<std::string> raw = unpackBytes(*packed);
  if (!raw) return false;
  return writeFile(target, *raw, program);
}

std::string unpackFailureText(const std::string& name, const std::string& target) {
  return "无法释放" + name + "到" + target;
}

}  // namespace keldan
