// The hashes of content_hash.h on Windows' CNG (bcrypt.dll of the system folder, loaded when
// first needed: Windows before Vista has none, and there every hash fails, so that a tree digest
// cannot be had and the tree is captured). Paths are UTF-8.
#include <windows.h>
#include <bcrypt.h>

#include <vector>

#include "platform/win32/utf16.h"
#include "tools/imagex/content_hash.h"

namespace keldan::tools {
namespace {

constexpr DWORD kBlock = 1 << 20;

// The CNG calls we make, from the system folder's bcrypt.dll; all null when it is missing.
struct Cng {
  decltype(&BCryptOpenAlgorithmProvider) openAlgorithm = nullptr;
  decltype(&BCryptCloseAlgorithmProvider) closeAlgorithm = nullptr;
  decltype(&BCryptCreateHash) createHash = nullptr;
  decltype(&BCryptHashData) hashData = nullptr;
  decltype(&BCryptFinishHash) finishHash = nullptr;
  decltype(&BCryptDestroyHash) destroyHash = nullptr;

  bool usable() const {
    return openAlgorithm && closeAlgorithm && createHash && hashData && finishHash && destroyHash;
  }
};

template <typename Fn>
void resolve(HMODULE module, const char* name, Fn& fn) {
  fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

Cng loadCng() {
  Cng cng;
  wchar_t folder[MAX_PATH];
  const UINT n = GetSystemDirectoryW(folder, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return cng;
  // Kept loaded for the life of the process.
  HMODULE module = LoadLibraryW((std::wstring(folder, n) + L"\\bcrypt.dll").c_str());
  if (!module) return cng;
  resolve(module, "BCryptOpenAlgorithmProvider", cng.openAlgorithm);
  resolve(module, "BCryptCloseAlgorithmProvider", cng.closeAlgorithm);
  resolve(module, "BCryptCreateHash", cng.createHash);
  resolve(module, "BCryptHashData", cng.hashData);
  resolve(module, "BCryptFinishHash", cng.finishHash);
  resolve(module, "BCryptDestroyHash", cng.destroyHash);
  return cng;
}

const Cng& cng() {
  static const Cng loaded = loadCng();
  return loaded;
}

// One hash computation with a CNG algorithm ("SHA1", "SHA256").
class CngHash {
 public:
  explicit CngHash(LPCWSTR algorithm) : api_(cng()) {
    ok_ = api_.usable() &&
          BCRYPT_SUCCESS(api_.openAlgorithm(&provider_, algorithm, nullptr, 0)) &&
          BCRYPT_SUCCESS(api_.createHash(provider_, &hash_, nullptr, 0, nullptr, 0, 0));
  }
  ~CngHash() {
    if (hash_) api_.destroyHash(hash_);
    if (provider_) api_.closeAlgorithm(provider_, 0);
  }
  CngHash(const CngHash&) = delete;
  CngHash& operator=(const CngHash&) = delete;

  bool add(const void* data, ULONG size) {
    ok_ = ok_ && BCRYPT_SUCCESS(api_.hashData(
                     hash_, static_cast<PUCHAR>(const_cast<void*>(data)), size, 0));
    return ok_;
  }
  // The digest; "" when a call failed.
  std::string finish(ULONG size) {
    std::string digest(size, '\0');
    ok_ = ok_ && BCRYPT_SUCCESS(
                     api_.finishHash(hash_, reinterpret_cast<PUCHAR>(&digest[0]), size, 0));
    return ok_ ? digest : "";
  }

 private:
  const Cng& api_;
  BCRYPT_ALG_HANDLE provider_ = nullptr;
  BCRYPT_HASH_HANDLE hash_ = nullptr;
  bool ok_ = false;
};

std::string hashOf(LPCWSTR algorithm, ULONG size, const std::string& bytes) {
  CngHash hash(algorithm);
  hash.add(bytes.data(), static_cast<ULONG>(bytes.size()));
  return hash.finish(size);
}

}  // namespace

bool sha1OfFile(const std::string& path, uint64_t expectedSize, std::string& sha1,
                std::string& error) {
  // A reparse point is opened itself, never followed.
  HANDLE file = CreateFileW(platform::toWide(path).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_SEQUENTIAL_SCAN,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    error = "cannot read " + path + ": " + platform::systemMessage(GetLastError());
    return false;
  }
  CngHash hash(BCRYPT_SHA1_ALGORITHM);
  std::vector<char> buffer(kBlock);
  uint64_t total = 0;
  DWORD got = 0;
  bool ok = true;
  while ((ok = ReadFile(file, buffer.data(), kBlock, &got, nullptr) != 0) && got > 0) {
    hash.add(buffer.data(), got);
    total += got;
  }
  const DWORD readError = GetLastError();
  CloseHandle(file);
  if (!ok) {
    error = "cannot read " + path + ": " + platform::systemMessage(readError);
    return false;
  }
  sha1 = hash.finish(20);
  if (total != expectedSize || sha1.empty()) {
    error = sha1.empty() ? "the system cannot hash " + path : path + " changed while it was read";
    return false;
  }
  return true;
}

std::string sha1Of(const std::string& bytes) { return hashOf(BCRYPT_SHA1_ALGORITHM, 20, bytes); }

std::string sha256Of(const std::string& bytes) {
  return hashOf(BCRYPT_SHA256_ALGORITHM, 32, bytes);
}

}  // namespace keldan::tools
