// Reading an earlier WIM's facts through WIMGAPI (see wimgapi_earlier.h).
#include "tools/imagex/wimgapi_earlier.h"

#include "platform/win32/utf16.h"

namespace keldan::tools {
namespace {

// Gathers the facts of an earlier WIM in steps, stopping at the first failure with a phrase in
// why: open, set the temporary path, read the attributes, then load image 1 and parse its text.
// The system's last error goes into that phrase, so unreadable must be called right after the
// failing call, before anything else can change the error.
std::string unreadable(const char* what) {
  return std::string("the earlier image cannot be read (") + what + ": " +
         platform::systemMessage(GetLastError()) + ")";
}

// Image 1's information text, UTF-16 as WIMGAPI gives it.
bool imageText(const WimgapiLibrary& api, HANDLE wim, std::wstring& text, std::string& why) {
  WimgapiHandle image(api, api.loadImage(wim, 1));
  if (!image.get()) {
    why = unreadable("its image");
    return false;
  }
  PVOID buffer = nullptr;
  DWORD size = 0;
  if (!api.getImageInformation(image.get(), &buffer, &size) || !buffer) {
    why = unreadable("its image information");
    return false;
  }
  // The size counts bytes, so 200 bytes give 100 UTF-16 units; the text is copied before the
  // buffer is freed.
  text.assign(static_cast<const wchar_t*>(buffer), size / sizeof(wchar_t));
  LocalFree(buffer);
  return true;
}

}  // namespace

bool readEarlierWim(const WimgapiLibrary& api, const std::wstring& path,
                    const std::wstring& temporaryFolder, EarlierWimFacts& facts, std::string& why) {
  DWORD opened = 0;
  WimgapiHandle wim(api, api.createFile(path.c_str(), kWimGenericRead, kWimOpenExisting, 0, 0,
                                        &opened));
  if (!wim.get()) {
    why = unreadable("it cannot be opened");
    return false;
  }
  // Must come before imageText, since WIMGAPI needs a temporary path to load an image.
  if (!api.setTemporaryPath(wim.get(), temporaryFolder.c_str())) {
    why = unreadable("no temporary path");
    return false;
  }
  WimInfo info{};
  if (!api.getAttributes(wim.get(), &info, sizeof info)) {
    why = unreadable("its attributes");
    return false;
  }
  facts.imageCount = info.imageCount;
  facts.totalParts = info.totalParts;
  facts.attributes = info.wimAttributes;
  facts.compression = info.compressionType;
  facts.bootIndex = info.bootIndex;
  // Succeeds with facts.information left as the caller passed it.
  if (facts.imageCount < 1) return true;  // nothing more to read; the decision refuses it
  std::wstring text;
  if (!imageText(api, wim.get(), text, why)) return false;
  if (!readImageInformation(text, facts.information)) {
    // Parsing sets no system error, so the reason is fixed text.
    why = "the earlier image cannot be read (its image information is no XML of an image)";
    return false;
  }
  return true;
}

}  // namespace keldan::tools
