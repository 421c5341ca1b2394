// Loading the calls of wimgapi.dll (see wimgapi_library.h).
#include "tools/imagex/wimgapi_library.h"

#include "platform/win32/utf16.h"

namespace keldan::tools {
namespace {

// Fn is deduced from the field passed in, so the field's declared type alone decides how the
// export is called; nothing compares it with the DLL. A missing export leaves the field null.
template <typename Fn>
bool resolve(HMODULE module, const char* name, Fn& fn) {
  fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
  return fn != nullptr;
}

}  // namespace

std::string wimgapiInstallHint() {
  return "install the Windows ADK (Deployment Tools) on Windows before 8; Windows 8 and later "
         "have WIMGAPI built in";
}

WimgapiLibrary::~WimgapiLibrary() {
  // Unloading makes every resolved pointer invalid. A WimgapiHandle closes through this object, so
  // it must be destroyed first: declare the library before its handles.
  if (module) FreeLibrary(module);
}

bool WimgapiLibrary::load(const std::wstring& dllPath, std::string& error) {
  // With this flag, the DLLs that the library itself needs are searched for from its own folder
  // instead of the program's. The flag calls for a full path.
  module = LoadLibraryExW(dllPath.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!module) {
    error = platform::fromWide(dllPath) + " cannot be loaded (" +
            platform::systemMessage(GetLastError()) +
            "): this Windows has no imaging API (WIMGAPI); " + wimgapiInstallHint();
    return false;
  }
  // Both results are ignored because these calls are optional. Either pointer may still be null
  // after a successful load, so test it before use.
  resolve(module, "WIMRegisterMessageCallback", registerMessageCallback);
  resolve(module, "WIMUnregisterMessageCallback", unregisterMessageCallback);
  // The chain stops at the first missing export and leaves the later fields unset, so no call may
  // be used after a false return.
  if (resolve(module, "WIMCreateFile", createFile) &&
      resolve(module, "WIMSetTemporaryPath", setTemporaryPath) &&
      resolve(module, "WIMCaptureImage", captureImage) &&
      resolve(module, "WIMSetImageInformation", setImageInformation) &&
      resolve(module, "WIMSetBootImage", setBootImage) &&
      resolve(module, "WIMCloseHandle", closeHandle) &&
      resolve(module, "WIMGetAttributes", getAttributes) &&
      resolve(module, "WIMLoadImage", loadImage) &&
      resolve(module, "WIMGetImageInformation", getImageInformation))
    return true;
  error =
      platform::fromWide(dllPath) + " lacks the capture calls of WIMGAPI; " + wimgapiInstallHint();
  return false;
}

}  // namespace keldan::tools
