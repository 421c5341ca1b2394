// Whose journal a restore journal is, from the facts its header records and the facts of the
// workspace it is found in. Pure: the facts are gathered by the caller (platform/identity.h).
//
// The rule: a journal belongs to the folder it was written for (the root folder's identity: the
// same folder, renamed or moved within its volume, keeps it). A workspace moved to another volume
// has a new identity, yet its journal is still the right one to undo there, because the journal
// names paths relative to the root: such a journal is this workspace's when it was written on this
// machine and the folder it was written for is no longer at the path it names (it moved here, or
// it is gone). Anything else (another machine's journal, as from an archive, or a journal of a
// folder that is still where it was, as a copy's) is foreign: it is never undone unless the user
// confirms it.
#pragma once
#include <string>

#include "platform/identity.h"
#include "support/journal_text.h"

namespace keldan {

enum class JournalOwner {
  ThisFolder,    // written for this very folder
  MovedHere,     // written on this machine for a folder that is no longer where it was
  OtherFolder,   // written on this machine for a folder that is still where it was
  OtherMachine,  // written on another machine (or by a machine that keeps no identity)
};

// root: this workspace's root folder; machine: this machine's identity ("" for none);
// recordedNow: the identity of the folder now at the path the header names (unknown when none).
JournalOwner judgeJournalOwner(const JournalHeader& header, const platform::FolderIdentity& root,
                               const std::string& machine,
                               const platform::FolderIdentity& recordedNow);

// ThisFolder and MovedHere: undone without a question.
inline bool isOwnJournal(JournalOwner owner) {
  return owner == JournalOwner::ThisFolder || owner == JournalOwner::MovedHere;
}

}  // namespace keldan
