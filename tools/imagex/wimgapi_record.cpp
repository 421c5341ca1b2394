// Reading an image's information with XmlLite (see wimgapi_record.h). xmllite.dll is loaded when
// needed: the cross toolchain has no import library for it, and a Windows without it reads no
// earlier image (its tree is captured). The text reaches the reader through an OLE memory stream,
// which every Windows has.
#include "tools/imagex/wimgapi_record.h"

#include <windows.h>
#include <objbase.h>
#include <objidl.h>
#include <xmllite.h>

#include <vector>

#include "platform/win32/utf16.h"

namespace keldan::tools {
namespace {

using CreateXmlReaderFn = HRESULT(WINAPI*)(REFIID, void**, IMalloc*);

// IXmlReader's interface id, as xmllite.h names it (the cross toolchain has no library that
// defines it).
const IID kXmlReaderId = {
    0x7279fc81, 0x709d, 0x4095, {0xb6, 0x3d, 0x69, 0xfe, 0x4b, 0x0d, 0x90, 0x30}};

template <typename T>
struct Released {
  T* p = nullptr;
  ~Released() {
    if (p) p->Release();
  }
};

// A library of the system folder, by its full path: never one that lies beside the program (the
// scratch folder of a workspace).
HMODULE systemLibrary(const wchar_t* name) {
  wchar_t folder[MAX_PATH];
  const UINT n = GetSystemDirectoryW(folder, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return nullptr;
  return LoadLibraryW((std::wstring(folder, n) + L"\\" + name).c_str());
}

// A stream that holds the bytes, read from their start; null when it cannot be made.
IStream* memoryStream(const void* bytes, ULONG size) {
  IStream* stream = nullptr;
  if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &stream))) return nullptr;
  ULONG written = 0;
  LARGE_INTEGER start{};
  if (SUCCEEDED(stream->Write(bytes, size, &written)) && written == size &&
      SUCCEEDED(stream->Seek(start, STREAM_SEEK_SET, nullptr)))
    return stream;
  stream->Release();
  return nullptr;
}

// The text of the element at `path` ("IMAGE/NAME") into the matching field.
void keep(const std::vector<std::wstring>& path, const std::wstring& text, ImageInformation& info) {
  size_t at = 0;
  if (!path.empty() && path[0] == L"WIM") at = 1;
  if (path.size() < at + 2 || path[at] != L"IMAGE") return;
  const std::wstring& element = path[at + 1];
  if (path.size() == at + 2 && element == L"NAME") info.name += platform::fromWide(text);
  if (path.size() == at + 2 && element == L"DESCRIPTION")
    info.description += platform::fromWide(text);
  if (path.size() == at + 3 && element == L"KELDAN" && path[at + 2] == L"TOOL")
    info.tool += platform::fromWide(text);
  if (path.size() == at + 3 && element == L"KELDAN" && path[at + 2] == L"TREEDIGEST")
    info.digest += platform::fromWide(text);
}

bool readAll(IXmlReader* reader, ImageInformation& info) {
  std::vector<std::wstring> path;
  XmlNodeType type;
  HRESULT hr;
  while ((hr = reader->Read(&type)) == S_OK) {
    const WCHAR* text = nullptr;
    if (type == XmlNodeType_Element) {
      if (FAILED(reader->GetLocalName(&text, nullptr))) return false;
      const bool empty = reader->IsEmptyElement();
      path.emplace_back(text);
      if (empty) path.pop_back();
    } else if (type == XmlNodeType_EndElement) {
      if (!path.empty()) path.pop_back();
    } else if (type == XmlNodeType_Text || type == XmlNodeType_CDATA) {
      if (FAILED(reader->GetValue(&text, nullptr))) return false;
      keep(path, text, info);
    }
  }
  return hr == S_FALSE;  // the end of the document, not an error
}

}  // namespace

bool readImageInformation(const std::wstring& xml, ImageInformation& information) {
  HMODULE module = systemLibrary(L"xmllite.dll");
  if (!module) return false;
  const auto create = reinterpret_cast<CreateXmlReaderFn>(
      reinterpret_cast<void*>(GetProcAddress(module, "CreateXmlReader")));
  std::wstring text = xml;
  if (!text.empty() && text[0] == 0xFEFF) text.erase(0, 1);
  bool ok = false;
  {
    Released<IXmlReader> reader;
    Released<IStream> stream;
    stream.p = memoryStream(text.data(), static_cast<ULONG>(text.size() * sizeof(wchar_t)));
    ok = create && stream.p &&
         SUCCEEDED(create(kXmlReaderId, reinterpret_cast<void**>(&reader.p), nullptr)) &&
         SUCCEEDED(reader.p->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit));
    if (ok) {
      Released<IUnknown> input;
      // The text is UTF-16 without its mark: the reader is told so.
      using CreateInputFn =
          HRESULT(WINAPI*)(IUnknown*, IMalloc*, LPCWSTR, BOOL, LPCWSTR, IXmlReaderInput**);
      const auto createInput = reinterpret_cast<CreateInputFn>(
          reinterpret_cast<void*>(GetProcAddress(module, "CreateXmlReaderInputWithEncodingName")));
      IXmlReaderInput* raw = nullptr;
      ok =
          createInput && SUCCEEDED(createInput(stream.p, nullptr, L"utf-16", FALSE, nullptr, &raw));
      input.p = raw;
      ok = ok && SUCCEEDED(reader.p->SetInput(input.p)) && readAll(reader.p, information);
    }
  }
  FreeLibrary(module);
  return ok;
}

}  // namespace keldan::tools
