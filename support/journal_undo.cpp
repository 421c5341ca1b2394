// Putting back, newest first, what the journals say a build changed.
#include "support/journal_undo.h"

#include <utility>

#include "platform/files.h"
#include "platform/identity.h"
#include "platform/inside_root.h"
#include "platform/paths.h"
#include "support/journal.h"
#include "support/journal_paths.h"
#include "support/workspace_paths.h"

namespace keldan {

namespace {

using platform::EntryKind;
using State = JournalPlace::State;

constexpr size_t kMarksPerSync = 1000;

std::string placeFolderName(JournalPlaceName name) {
  return name == JournalPlaceName::Scratch ? kScratchFolderName : kHandedJournalFolderName;
}

std::string joined(const std::string& a, const std::string& b) { return a + "\\" + b; }

std::string parentOf(const std::string& rel) {
  const size_t at = rel.find_last_of('\\');
  return at == std::string::npos ? "" : rel.substr(0, at);
}

// The saved-bytes names of the entries of a journal, split by whether the entry is put back.
void savedNames(const JournalContents& c, std::set<std::string>& settled,
                std::set<std::string>& needed) {
  for (const JournalEntry& e : c.entries) {
    if (e.op != JournalOp::Delete && e.op != JournalOp::Rewrite) continue;
    const std::string name = savedBytesName(e.to);
    if (name.empty()) continue;
    (c.undone.count(e.number) ? settled : needed).insert(name);
  }
}

// The undo of the journals of one root, entry by entry.
class Undo {
 public:
  Undo(const std::string& root, UndoOutcome& out)
      : root_(root), folded_(foldJournalPath(root)), out_(out) {}

  void run(JournalPlace& place);

 private:
  std::string full(const std::string& rel) const { return joined(folded_, rel); }
  platform::RootedPath at(const std::string& rel) const {
    return platform::resolveInsideRoot(root_, rel);
  }
  // The paths of an entry as the undo acts on them (saved bytes where they are now), each with
  // what it names on the disk.
  struct Checked {
    std::string from, to;
    platform::RootedPath fromAt, toAt;
  };
  bool mayUndo(const JournalPlace& place, const JournalEntry& e, Checked& checked,
               RefusedEntry& refused) const;
  std::string savedBytesNow(const JournalPlace& place, const std::string& rel) const;
  uint64_t dependency(const JournalEntry& e) const;
  void block(const JournalEntry& e);
  bool undoEntry(const JournalEntry& e, const Checked& c);
  bool putBack(const std::string& where, const std::string& from, const platform::RootedPath& w,
               const platform::RootedPath& f);
  bool moveBack(const std::string& where, const std::string& from, const platform::RootedPath& w,
                const platform::RootedPath& f);
  bool restoreRewritten(const Checked& c);
  void removeMadeFile(const std::string& rel, const platform::RootedPath& at);
  void keep(const std::string& where, const std::string& from) {
    out_.kept.push_back({full(where), full(from)});
  }

  std::string root_;
  std::string folded_;
  UndoOutcome& out_;
  std::vector<std::pair<std::string, uint64_t>> blocked_;  // paths of entries not put back
};

// Why a path may not be acted on below the root: ThroughLink ... NotFileOrFolder; Name for none.
RefusalReason leavesReason(const platform::RootedPath& p, bool& refused) {
  refused = true;
  switch (p.leaves) {
    case platform::Leaves::No:
      break;
    case platform::Leaves::ThroughLink:
      return RefusalReason::ThroughLink;
    case platform::Leaves::ThroughMountPoint:
      return RefusalReason::ThroughMountPoint;
    case platform::Leaves::RootNotFolder:
      return RefusalReason::RootNotFolder;
    case platform::Leaves::BadComponent:
      return RefusalReason::Name;
  }
  if (p.kind == EntryKind::Link) return RefusalReason::IsLink;
  if (p.kind == EntryKind::Other) return RefusalReason::NotFileOrFolder;
  refused = false;
  return RefusalReason::Name;
}

// Where the saved bytes an entry names are now: in its journal's own folder, or in the other
// place (a hand-over cut short moved them before the journal).
std::string Undo::savedBytesNow(const JournalPlace& place, const std::string& rel) const {
  const std::string name = savedBytesName(rel);
  const JournalPlaceName other = place.name == JournalPlaceName::Scratch
                                     ? JournalPlaceName::Handed
                                     : JournalPlaceName::Scratch;
  const std::string mine = joined(joined(placeFolderName(place.name), kSavedFolderName), name);
  if (at(mine).kind != EntryKind::Missing) return mine;
  const std::string theirs = joined(joined(placeFolderName(other), kSavedFolderName), name);
  return at(theirs).kind != EntryKind::Missing ? theirs : mine;
}

// Whether the undo may act on an entry; when not, `refused` says why.
bool Undo::mayUndo(const JournalPlace& place, const JournalEntry& e, Checked& checked,
                   RefusedEntry& refused) const {
  const bool saves = e.op == JournalOp::Delete || e.op == JournalOp::Rewrite;
  refused = RefusedEntry{place.file, e.number, "", RefusalReason::Name, PathRefusal::None, 0};
  for (int part = 0; part < (hasTwoPaths(e.op) ? 2 : 1); ++part) {
    const std::string& rel = part == 0 ? e.from : e.to;
    const JournalPathRole role =
        part == 1 && saves ? JournalPathRole::SavedBytes : JournalPathRole::Item;
    refused.path = rel;
    refused.name = checkJournalPath(rel, role);
    if (refused.name != PathRefusal::None) return false;
    std::string& path = part == 0 ? checked.from : checked.to;
    path = role == JournalPathRole::SavedBytes ? savedBytesNow(place, rel) : rel;
    if (!platform::fitsPathLimit(full(path))) {
      refused.reason = RefusalReason::TooLong;
      return false;
    }
    platform::RootedPath& found = part == 0 ? checked.fromAt : checked.toAt;
    found = at(path);
    bool leaves = false;
    refused.reason = leavesReason(found, leaves);
    if (leaves) return false;
  }
  return true;
}

uint64_t Undo::dependency(const JournalEntry& e) const {
  for (const auto& [path, number] : blocked_) {
    if (journalPathsMeet(path, e.from)) return number;
    if (hasTwoPaths(e.op) && e.op != JournalOp::Delete && e.op != JournalOp::Rewrite &&
        journalPathsMeet(path, e.to))
      return number;
  }
  return 0;
}

void Undo::block(const JournalEntry& e) {
  blocked_.push_back({e.from, e.number});
  if (e.op == JournalOp::Move || e.op == JournalOp::Copy) blocked_.push_back({e.to, e.number});
}

// An item back to its old place (w and f: what `where` and `from` name now): into it when that
// is free; a folder whose old place holds a folder again (made later, with files of its own)
// merges into it entry by entry. What cannot go back without replacing something stays where it
// is and is named; so does anything that is a link, or lies beyond one.
bool Undo::putBack(const std::string& where, const std::string& from, const platform::RootedPath& w,
                   const platform::RootedPath& f) {
  const bool plain = w.inside() && f.inside() && w.kind != EntryKind::Link &&
                     w.kind != EntryKind::Other && f.kind != EntryKind::Link &&
                     f.kind != EntryKind::Other;
  if (plain && f.kind == EntryKind::Missing) {
    if (platform::createFolders(full(parentOf(from))) &&
        platform::moveFilePlain(full(where), full(from)))
      return true;
  } else if (plain && w.kind == EntryKind::Folder && f.kind == EntryKind::Folder) {
    bool all = true;
    for (const std::string& name : platform::folderEntries(full(where))) {
      const std::string childWhere = joined(where, name), childFrom = joined(from, name);
      all = putBack(childWhere, childFrom, at(childWhere), at(childFrom)) && all;
    }
    return all && platform::removeEmptyFolder(full(where));
  }
  keep(where, from);
  return false;
}

// A moved (or set aside) item back to its old place; false when it could not go.
bool Undo::moveBack(const std::string& where, const std::string& from,
                    const platform::RootedPath& w, const platform::RootedPath& f) {
  if (w.kind == EntryKind::Missing) return true;  // never moved, or already back
  return putBack(where, from, w, f);
}

void Undo::removeMadeFile(const std::string& rel, const platform::RootedPath& found) {
  const std::string pending = rel + platform::kPendingWriteSuffix;
  for (const auto& [path, r] : {std::make_pair(pending, at(pending)), std::make_pair(rel, found)}) {
    if (!r.inside() || r.kind != EntryKind::File) continue;
    platform::setAttributes(full(path), platform::kAttrNormal);
    platform::deleteFile(full(path));
  }
}

// The earlier bytes of a rewritten file replace what the build wrote.
bool Undo::restoreRewritten(const Checked& c) {
  if (c.toAt.kind == EntryKind::Missing) {  // the rewrite never began
    const std::string pending = c.from + platform::kPendingWriteSuffix;
    removeMadeFile(pending, at(pending));
    return true;
  }
  removeMadeFile(c.from, c.fromAt);
  if (at(c.from).kind != EntryKind::Missing || !platform::moveFilePlain(full(c.to), full(c.from))) {
    keep(c.to, c.from);
    return false;
  }
  return true;
}

bool Undo::undoEntry(const JournalEntry& e, const Checked& c) {
  switch (e.op) {
    case JournalOp::Move:
      if (isSameOrBelow(e.from, kScratchFolderName)) out_.intoScratch.push_back(full(e.from));
      return moveBack(c.to, c.from, c.toAt, c.fromAt);
    case JournalOp::Delete:
      return moveBack(c.to, c.from, c.toAt, c.fromAt);
    case JournalOp::Copy:
      removeMadeFile(c.to, c.toAt);
      return true;
    case JournalOp::Create:
      removeMadeFile(c.from, c.fromAt);
      return true;
    case JournalOp::Rewrite:
      return restoreRewritten(c);
    case JournalOp::MakeFolder:
      if (c.fromAt.kind == EntryKind::Folder)
        platform::removeEmptyFolder(full(c.from));  // a folder something else is in stays
      return true;
    case JournalOp::RemoveFolder:
      if (c.fromAt.kind == EntryKind::Missing) platform::createFolders(full(c.from));
      return true;
  }
  return true;
}

void Undo::run(JournalPlace& place) {
  const std::string& run = place.contents.header.run;
  // A line cut short by a kill is ended and said to be cut, so that the marks below stand on their
  // own and the cut line is never read as damage.
  if (place.contents.cutTail &&
      !platform::appendFileDurable(place.file, "\n" + journalCutLine(run)))
    return;
  size_t marks = 0;
  for (const JournalEntry& e : entriesToUndo(place.contents)) {
    RefusedEntry refused;
    Checked checked;
    if (!mayUndo(place, e, checked, refused)) {
      out_.refused.push_back(refused);
      block(e);
      continue;
    }
    if (const uint64_t by = dependency(e)) {
      out_.refused.push_back(
          {place.file, e.number, e.from, RefusalReason::DependsOnAnother, PathRefusal::None, by});
      block(e);
      continue;
    }
    const size_t keptBefore = out_.kept.size();
    if (!undoEntry(e, checked)) {
      if (out_.kept.size() > keptBefore) block(e);
      continue;
    }
    place.contents.undone.insert(e.number);
    platform::appendFileBytes(place.file, journalUndoneLine(run, e.number));
    if (++marks % kMarksPerSync == 0) platform::syncFileToDisk(place.file);
  }
  if (marks % kMarksPerSync != 0) platform::syncFileToDisk(place.file);
}

// Saved bytes in a place: the settled ones (their entry needs no undo) go when removeSettled, the
// unclaimed ones are named; those an entry still needs stay (their entry is named already). False
// when the place has no folder of saved bytes.
bool sortSavedBytes(const std::string& root, const JournalPlace& place,
                    const std::set<std::string>& settled, const std::set<std::string>& needed,
                    bool removeSettled, UndoOutcome& out) {
  const std::string rel = joined(placeFolderName(place.name), kSavedFolderName);
  const platform::RootedPath folder = platform::resolveInsideRoot(root, rel);
  if (!folder.inside() || folder.kind != EntryKind::Folder) return false;
  const std::string fullFolder = joined(foldJournalPath(root), rel);
  for (const std::string& name : platform::folderEntries(fullFolder)) {
    const std::string path = joined(fullFolder, name);
    if (needed.count(name)) continue;
    if (!settled.count(name)) {
      out.unclaimedSaved.push_back(path);
    } else if (removeSettled &&
               platform::resolveInsideRoot(root, joined(rel, name)).kind == EntryKind::File) {
      platform::setAttributes(path, platform::kAttrNormal);
      platform::deleteFile(path);
    }
  }
  if (removeSettled) platform::removeEmptyFolder(fullFolder);
  return true;
}

bool keptOrRefusedIn(const UndoOutcome& out, const JournalPlace& place) {
  for (const KeptItem& k : out.kept)
    if (isSameOrBelow(k.where, place.folder)) return true;
  for (const RefusedEntry& r : out.refused)
    if (r.journal == place.file) return true;
  for (const std::string& s : out.unclaimedSaved)
    if (isSameOrBelow(s, place.folder)) return true;
  return false;
}

}  // namespace

std::string refusalText(const RefusedEntry& entry) {
  switch (entry.reason) {
    case RefusalReason::Name:
      return "it names " + pathRefusalText(entry.name);
    case RefusalReason::TooLong:
      return "it is longer than the system allows";
    case RefusalReason::ThroughLink:
      return "it passes through a link";
    case RefusalReason::ThroughMountPoint:
      return "it passes through a mount point";
    case RefusalReason::IsLink:
      return "it is a link";
    case RefusalReason::NotFileOrFolder:
      return "it is neither a file nor a folder";
    case RefusalReason::RootNotFolder:
      return "the workspace root is no folder";
    case RefusalReason::DependsOnAnother:
      return "it depends on change " + std::to_string(entry.dependsOn) + ", not put back";
  }
  return "";
}

JournalPlace inspectJournalPlace(const std::string& workRoot, JournalPlaceName name,
                                 const JournalTrust& trust) {
  JournalPlace place;
  place.name = name;
  const std::string folderName = placeFolderName(name);
  place.folder = joined(foldJournalPath(workRoot), folderName);
  place.file = joined(place.folder, kJournalFileName);
  const platform::RootedPath folder = platform::resolveInsideRoot(workRoot, folderName);
  if (folder.inside() && folder.kind == EntryKind::Missing) return place;
  if (!folder.inside() || folder.kind != EntryKind::Folder) {
    place.state = State::NotRealFolder;
    return place;
  }
  const platform::RootedPath file =
      platform::resolveInsideRoot(workRoot, joined(folderName, kJournalFileName));
  if (file.kind == EntryKind::Missing) {
    place.state = State::NoJournal;
    return place;
  }
  std::string text;
  if (!file.inside() || file.kind != EntryKind::File) {
    place.state = State::JournalNotFile;
    return place;
  }
  if (!platform::readFileHead(place.file, kMaxJournalBytes + 1, text)) {
    place.state = State::Unreadable;
    return place;
  }
  place.contents = parseJournal(text);
  if (place.contents.state == JournalContents::State::Empty) {
    place.state = State::NoJournal;
  } else if (place.contents.state == JournalContents::State::Unreadable) {
    place.state = State::Unreadable;
  } else {
    const JournalHeader& h = place.contents.header;
    place.owner = judgeJournalOwner(h, platform::folderIdentity(workRoot),
                                    platform::machineIdentity(), platform::folderIdentity(h.root));
    place.state = isOwnJournal(place.owner) || trust.confirms(h.run) ? State::Own : State::Foreign;
  }
  return place;
}

bool UndoOutcome::scratchReady() const {
  if (scratch.state != State::Missing && scratch.state != State::NoJournal &&
      scratch.state != State::Own)
    return false;
  return !keptOrRefusedIn(*this, scratch);
}

bool UndoOutcome::clean() const {
  return kept.empty() && refused.empty() && unclaimedSaved.empty() && !scratch.leftAsItIs() &&
         !handed.leftAsItIs();
}

UndoOutcome undoJournal(const std::string& workRoot, const JournalTrust& trust) {
  UndoOutcome out;
  out.scratch = inspectJournalPlace(workRoot, JournalPlaceName::Scratch, trust);
  out.handed = inspectJournalPlace(workRoot, JournalPlaceName::Handed, trust);
  Undo undo(workRoot, out);
  // A journal in the scratch folder is newer than one handed over beside it whenever both hold
  // entries to undo (a handed-over journal is undone before a build starts a new one).
  if (out.scratch.state == State::Own) undo.run(out.scratch);
  if (out.handed.state == State::Own) undo.run(out.handed);

  std::set<std::string> settled, needed;
  for (const JournalPlace* place : {&out.scratch, &out.handed})
    if (place->state == State::Own) savedNames(place->contents, settled, needed);
  // The scratch folder's saved bytes go with the folder (app/restore.h); the handed-over place
  // is cleared here of what is ours, and goes when nothing else is in it.
  if (out.scratch.state == State::Own || out.scratch.state == State::NoJournal)
    sortSavedBytes(workRoot, out.scratch, settled, needed, false, out);
  if (out.handed.state == State::Own || out.handed.state == State::NoJournal) {
    const bool hadSaved = sortSavedBytes(workRoot, out.handed, settled, needed, true, out);
    const bool ours = out.handed.state == State::Own || hadSaved;  // a folder we never filled stays
    if (ours && !keptOrRefusedIn(out, out.handed)) {
      if (out.handed.state == State::Own) platform::deleteFile(out.handed.file);
      platform::removeEmptyFolder(out.handed.folder);  // a folder that holds anything else stays
    }
  }
  return out;
}

}  // namespace keldan
