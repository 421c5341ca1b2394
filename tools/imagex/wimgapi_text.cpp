// wimgapiCompression and imageInformation (see wimgapi_text.h).
#include "tools/imagex/wimgapi_text.h"

namespace keldan::tools {
namespace {

// Each character is looked at once, so the ampersand of an inserted entity is not escaped again:
// R&D becomes R&amp;D. Quotes stay as they are, which suits element text but not attribute values.
std::wstring escaped(const std::wstring& text) {
  std::wstring out;
  for (wchar_t c : text) {
    switch (c) {
      case L'&':
        out += L"&amp;";
        break;
      case L'<':
        out += L"&lt;";
        break;
      case L'>':
        out += L"&gt;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace

uint32_t wimgapiCompression(WimCompression compression) {
  switch (compression) {
    case WimCompression::None:
      return 0;
    case WimCompression::Fast:
      return 1;
    case WimCompression::Maximum:
      return 2;
  }
  // Reached only by a value outside the three enumerators, which is then treated as Fast.
  return 1;
}

std::wstring imageInformation(const std::wstring& name, const std::wstring& description,
                              const std::wstring& tool, const std::wstring& digest) {
  // The hex escape ends at the angle bracket because that is no hex digit; a letter from A to F
  // right after it would be read as part of the number.
  std::wstring xml = L"\xFEFF<IMAGE><NAME>" + escaped(name) + L"</NAME>";
  if (!description.empty()) xml += L"<DESCRIPTION>" + escaped(description) + L"</DESCRIPTION>";
  // A digest given without a tool is dropped, as its element exists only inside the record.
  if (!tool.empty()) {
    xml += L"<KELDAN><TOOL>" + escaped(tool) + L"</TOOL>";
    if (!digest.empty()) xml += L"<TREEDIGEST>" + escaped(digest) + L"</TREEDIGEST>";
    xml += L"</KELDAN>";
  }
  return xml + L"</IMAGE>";
}

}  // namespace keldan::tools
