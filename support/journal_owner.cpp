// Whose journal a restore journal is.
#include "support/journal_owner.h"

namespace keldan {

namespace {

// An identity that is not known matches nothing, so a recorded path where no folder can be
// identified leads to MovedHere and not to OtherFolder.
bool sameFolder(const JournalHeader& h, const platform::FolderIdentity& id) {
  return id.known && id.volume == h.rootVolume && id.file == h.rootFile;
}

}  // namespace

JournalOwner judgeJournalOwner(const JournalHeader& header, const platform::FolderIdentity& root,
                               const std::string& machine,
                               const platform::FolderIdentity& recordedNow) {
  if (sameFolder(header, root)) return JournalOwner::ThisFolder;
  // The empty test is needed: two machines without an identity would otherwise compare equal.
  if (header.machine.empty() || header.machine != machine) return JournalOwner::OtherMachine;
  return sameFolder(header, recordedNow) ? JournalOwner::OtherFolder : JournalOwner::MovedHere;
}

}  // namespace keldan
