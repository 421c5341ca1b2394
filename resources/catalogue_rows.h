// The 14 rows of the tool catalogue, in catalogue order: row name and the id of the packed payload
// it uses (several rows share one). One list for both ways of linking the payloads: as symbols
// (catalogue_symbols.cpp, Linux) and as RCDATA resources named by the upper-case id
// (catalogue_rcdata.cpp, Windows).
#pragma once

#define KELDAN_CATALOGUE_ROWS(ROW) \
  ROW("BBIF", bbif)                \
  ROW("NT6UJ", nt6uj)              \
  ROW("MINIZ", miniz)              \
  ROW("BCDUJ", bcduj)              \
  ROW("CACLS", cacls)              \
  ROW("CDIMAGE", oscdimg)          \
  ROW("CDIMAGEX64", oscdimg)       \
  ROW("MAGEX60", imagex)           \
  ROW("MAGEX60X64", imagex)        \
  ROW("MAGEX62", imagex)           \
  ROW("MAGEXX64", imagex)          \
  ROW("MKISOFS", mkisofs)          \
  ROW("CYGWIN1", cygwin1)          \
  ROW("TQ8UDTOOL", tq8udtool)
