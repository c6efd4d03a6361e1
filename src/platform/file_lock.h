// An advisory lock that says "this folder's file is in use by a process":
// a POSIX record lock on a small file beside it ("NAME.lock"), held until
// the process ends. Such locks belong to the process, so children it forks
// (the clipboard's keeper) do not hold them after it is gone, and the system
// drops them when the process dies however it dies; the lock file itself is
// left in place, empty.
//
// Main thread. Nothing here prints.
#pragma once

enum class FileLockResult {
    Held,        // this process holds it now
    HeldByOther, // another process does; `holder` is its id (0 if unknown)
    Unknown,     // the lock file cannot be made or locked (read-only folder...)
};

FileLockResult lockBeside(const char* path, int* holder);
