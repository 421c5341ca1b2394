// File keys and their text (see file_keys.h); the hash and base64 are nettle's.
#include "tools/imagex/file_keys.h"

#include <nettle/base64.h>

#include <algorithm>

#include "tools/imagex/content_hash.h"

namespace keldan::tools {

uint64_t fileKey(const std::string& imagePath, const FileIdentity& id) {
  // The NUL between fields keeps them apart, as a path cannot contain one: path "a1" with size 2
  // and path "a" with size 12 give different records. Changing the order or form of a field
  // changes every key, and keys stored earlier no longer match.
  const std::string record = imagePath + '\0' + std::to_string(id.size) + '\0' +
                             std::to_string(id.modifiedNs) + '\0' + std::to_string(id.changedNs) +
                             '\0' + std::to_string(id.inode) + '\0' + std::to_string(id.mode);
  const std::string digest = sha256Of(record);
  uint64_t key = 0;
  for (size_t i = 0; i < 8; ++i) key = key << 8 | static_cast<unsigned char>(digest[i]);
  return key;
}

bool mayKeepKey(const FileIdentity& identity, int64_t startNs) {
  // The limit is strict: for a start at 10 s, a change at exactly 8 s gets no key and one a
  // nanosecond earlier does. A change time after the start is refused too.
  return identity.changedNs < startNs - kRecentChangeNs;
}

std::string encodeKeys(std::vector<uint64_t> keys) {
  std::sort(keys.begin(), keys.end());
  // std::unique drops only equal neighbours, so the sort has to come first.
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  std::vector<uint8_t> bytes;
  bytes.reserve(keys.size() * 8);
  // Each key goes out high byte first, the order in which decodeKeys shifts them back in; key 1
  // becomes seven zero bytes and a 1.
  for (uint64_t key : keys)
    for (int shift = 56; shift >= 0; shift -= 8) bytes.push_back(static_cast<uint8_t>(key >> shift));
  std::string text(BASE64_ENCODE_RAW_LENGTH(bytes.size()), '\0');
  base64_encode_raw(&text[0], bytes.size(), bytes.data());
  return text;
}

bool decodeKeys(const std::string& text, std::vector<uint64_t>& keys) {
  std::vector<uint8_t> bytes(BASE64_DECODE_LENGTH(text.size()) + 1);
  base64_decode_ctx ctx;
  base64_decode_init(&ctx);
  size_t length = bytes.size();
  // One key is 8 bytes and 12 characters with padding. Text that decodes to 3 bytes is refused,
  // and keys is still untouched then.
  if (!base64_decode_update(&ctx, &length, bytes.data(), text.size(), text.data()) ||
      !base64_decode_final(&ctx) || length % 8 != 0)
    return false;
  keys.clear();
  for (size_t at = 0; at < length; at += 8) {
    uint64_t key = 0;
    for (size_t i = 0; i < 8; ++i) key = key << 8 | bytes[at + i];
    keys.push_back(key);
  }
  return std::is_sorted(keys.begin(), keys.end());
}

}  // namespace keldan::tools
