// What the WIMGAPI build of imagex reads back from an earlier image's information (the XML that
// WIMGetImageInformation gives): its name, description and our record of its capture
// (image_record.h). Read with XmlLite, Windows' own XML reader. Windows builds only.
#pragma once
#include <string>

namespace keldan::tools {

struct ImageInformation {
  std::string name;
  std::string description;
  std::string tool;    // KELDAN/TOOL
  std::string digest;  // KELDAN/TREEDIGEST
};

// `xml`: UTF-16, with or without the byte order mark; its root is IMAGE (or WIM holding one
// IMAGE). False when it is not such XML or XmlLite cannot be loaded.
bool readImageInformation(const std::wstring& xml, ImageInformation& information);

}  // namespace keldan::tools
