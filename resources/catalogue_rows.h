// The 14 rows of the tool catalogue, in catalogue order: row name and the id of the packed payload
// it uses (several rows share one; the X64 rows hold the x86-64 builds of imagex and oscdimg on
// Windows, the same programs on Linux). One list for both ways of linking the payloads: as symbols
// (catalogue_symbols.cpp, Linux) and as one RCDATA resource per row, under the row's name
// (resources/CMakeLists.txt reads this list for the resource script, Windows).
#pragma once

#define KELDAN_CATALOGUE_ROWS(ROW) \
  ROW("BBIF", bbif)                \
  ROW("NT6UJ", nt6uj)              \
  ROW("MINIZ", miniz)              \
  ROW("BCDUJ", bcduj)              \
  ROW("CACLS", cacls)              \
  ROW("CDIMAGE", oscdimg)          \
  ROW("CDIMAGEX64", oscdimg_x64)   \
  ROW("MAGEX60", imagex)           \
  ROW("MAGEX60X64", imagex_x64)    \
  ROW("MAGEX62", imagex)           \
  ROW("MAGEXX64", imagex_x64)      \
  ROW("MKISOFS", mkisofs)          \
  ROW("CYGWIN1", cygwin1)          \
  ROW("TQ8UDTOOL", tq8udtool)
