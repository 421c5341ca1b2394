// The scratch-folder reset at the start of a build: whatever an earlier run left parked goes back
// into the workspace first (its journals undone, app/restore.h), then the old folder is removed
// (waiting, with a bound, until it is gone) and created anew, with the new run's journal in it.
//
// It does not park anything itself; the steps after it do.
#pragma once
#include <functional>
#include <string>

#include "app/step_context.h"
#include "support/journal_undo.h"

namespace keldan {

// cmd /c RD /S /Q "{T}" ({T}: the scratch folder with a trailing backslash)
std::string scratchRemovalCommand(const std::string& workRoot);
// The message when the old scratch folder does not go away.
std::string scratchNotRemovedMessage(const std::string& workRoot);
// The message when the new run's journal cannot be started.
std::string journalNotStartedMessage(const std::string& workRoot);

// Polls until `gone` holds, calling `pause` (handle messages, sleep stepMs) between polls; false
// when it still does not hold after limitMs.
bool waitUntilGone(const std::function<bool()>& gone, const std::function<void()>& pause,
                   unsigned stepMs, unsigned limitMs);

constexpr unsigned kScratchRemovalLimitMs = 120000;

// At the start of a build, after the lock; trust: the journals the user confirmed at start-up.
// Builds nothing (closes the main window; the close keeps what it must and says so) when the
// put-back of an earlier run kept anything: a parked backup that cannot go back, a journal left as
// it is (another folder's or machine's, unreadable), a scratch folder or QIMPEJNL that is not a
// real folder. Message and close when the old folder is still there after limitMs or when the new
// journal cannot be started.
void resetScratchFolder(const StepContext& ctx, const JournalTrust& trust = {},
                        unsigned limitMs = kScratchRemovalLimitMs);

}  // namespace keldan
