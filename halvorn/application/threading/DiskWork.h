#pragma once
// The program's disk work that leaves the GUI thread: the project files and
// the settings store written at a save or at the close. One worker runs it in
// the order posted, so of two writes of one file the later one is what stays
// on the disk. A task's follow-up comes back to the posting thread through a
// queued hand-off; no caller ever waits for a task.
//
// Posted from the GUI thread only. finish() runs what is still waiting, joins
// the worker and then runs the follow-ups that came back (only those: no
// other event of the thread is handled): the program calls it once its event
// loop has ended, and a test before it reads the files back or takes their
// folder away. It is never called from a slot or an event handler.

#include <functional>

namespace app::diskwork {

// Runs `work` on the disk worker; `then` (when given) runs afterwards on this
// thread, unless finish() comes before its turn.
void post(std::function<void()> work, std::function<void()> then = {});

// Runs every task posted so far and their follow-ups (and what those post)
// and ends the worker; a later post starts a new one.
void finish();

} // namespace app::diskwork
