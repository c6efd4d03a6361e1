// The editor's claim on this folder's "script.autosave.txt": an advisory
// lock beside it (file_lock.h), held for the whole run. When another editor
// holds it, both write the file at their end and the last one to quit wins;
// the user is told once on standard error and by a notice in the editor
// (autosave_notice.h). Nothing is said when the lock cannot be taken at all
// (a read-only folder). Main thread, at the end of an editor's start-up.
#pragma once

void claimAutosave();
