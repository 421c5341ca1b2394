// The undo of the restore journals of a workspace (support/journal.h): the one in the scratch
// folder, then one handed over beside it. A journal is undone only when it is this workspace's
// (support/journal_owner.h) or the user confirmed it, and only as far as it reads as a whole
// (support/journal_text.h); a folder of that name that is not a real folder is never looked into.
//
// The entries that took effect and are not yet put back go back newest first. Before an entry is
// acted on, every path it names (its saved bytes included) must pass the text rules of
// support/journal_paths.h and stay inside the root without passing a link, junction or mount point
// (platform/inside_root.h), and must not name a link itself; an entry that fails is not undone but
// kept and named, and so is every older entry that shares a path with it (the same path, or one
// below or above it): those depend on it, and undoing them around it could move the wrong thing.
// Each goes back only where that loses nothing: a moved item returns when it is at its new place
// and its old place is free (a folder whose old place holds a folder again merges into it, entry by
// entry, where the names are free); otherwise both stay where they are and are named. Each entry
// put back is marked in the journal at once (a kill leaves the marks), and the marks reach the
// disk once per batch.
//
// Saved bytes that no readable entry claims are never removed: they are named. What it does not
// decide: whether the scratch folder goes (app/restore.h).
#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "support/journal_owner.h"
#include "support/journal_paths.h"
#include "support/journal_text.h"

namespace keldan {

// An item the undo could not put back: where it is, and the place it came from (already taken).
struct KeptItem {
  std::string where;
  std::string from;
  bool operator==(const KeptItem& o) const { return where == o.where && from == o.from; }
};

// Why the undo did not act on an entry.
enum class RefusalReason {
  Name,               // a path the journal may not name (support/journal_paths.h)
  TooLong,            // longer than the system allows below this root
  ThroughLink,        // it passes through a link, junction or other reparse point
  ThroughMountPoint,  // it passes through a mount point
  IsLink,             // it names a link itself
  NotFileOrFolder,    // it names a device, pipe or socket
  RootNotFolder,      // the workspace root is no folder
  DependsOnAnother,   // it shares a path with an entry not put back (dependsOn)
};

// An entry the undo did not act on.
struct RefusedEntry {
  std::string journal;  // the journal file (full path)
  uint64_t number = 0;
  std::string path;  // the path refused (relative to the root); for a dependent entry its first
  RefusalReason reason = RefusalReason::Name;
  PathRefusal name = PathRefusal::None;  // for Name
  uint64_t dependsOn = 0;                // for DependsOnAnother: the entry it shares a path with
  bool operator==(const RefusedEntry& o) const {
    return journal == o.journal && number == o.number && path == o.path && reason == o.reason &&
           name == o.name && dependsOn == o.dependsOn;
  }
};

// Why, in a few words ("it passes through a link").
std::string refusalText(const RefusedEntry& entry);

// The run identities of journals the user confirmed as this workspace's own.
struct JournalTrust {
  std::set<std::string> confirmedRuns;
  bool confirms(const std::string& run) const { return confirmedRuns.count(run) != 0; }
};

enum class JournalPlaceName { Scratch, Handed };

// A place where a journal can be, as found.
struct JournalPlace {
  enum class State {
    Missing,         // no entry of that name
    NotRealFolder,   // a link, junction, mount point, file or other: never looked into
    NoJournal,       // a real folder without a journal, or with one cut short before its header
    JournalNotFile,  // the journal's name is a folder, a link or other
    Unreadable,      // a journal that does not read as a whole
    Foreign,         // another folder's or machine's journal, not confirmed
    Own,             // this workspace's journal, or one the user confirmed
  };
  JournalPlaceName name = JournalPlaceName::Scratch;
  State state = State::Missing;
  std::string folder;  // full path of the place
  std::string file;    // full path of its journal
  JournalContents contents;
  JournalOwner owner = JournalOwner::ThisFolder;  // for Foreign and Own
  // For the caller: a journal left as it is (nothing of it was undone).
  bool leftAsItIs() const {
    return state == State::NotRealFolder || state == State::JournalNotFile ||
           state == State::Unreadable || state == State::Foreign;
  }
};

// Looks at a place; changes nothing.
JournalPlace inspectJournalPlace(const std::string& workRoot, JournalPlaceName name,
                                 const JournalTrust& trust = {});

struct UndoOutcome {
  JournalPlace scratch;  // as found
  JournalPlace handed;
  std::vector<KeptItem> kept;
  std::vector<RefusedEntry> refused;
  std::vector<std::string> unclaimedSaved;  // full paths of saved bytes no entry claims
  std::vector<std::string> intoScratch;  // full paths the undo put (back) into the scratch folder

  // The scratch folder may be handed to the fixed restore: missing, or a real folder whose journal
  // (if any) was its own, with nothing refused and nothing kept in it.
  bool scratchReady() const;
  // Nothing kept, refused, unclaimed or left as it is.
  bool clean() const;
};

UndoOutcome undoJournal(const std::string& workRoot, const JournalTrust& trust = {});

}  // namespace keldan
