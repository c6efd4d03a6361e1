// Replacing a user's file without losing it: the script files' way to disk.
//
// replaceFile writes a whole new content for `path` through `writeContent`
// (any callable: a function, or a lambda that holds what it writes) and keeps
// the content it replaces as "<file>.bak" (the older backup replaced). A
// symbolic link stays a link: its target is written, and the backup and the
// temporary file sit beside the target. The new content goes to a temporary
// file made in the target's folder with the target's mode and owner, flushed
// to the disk, which then replaces the target in one step; the old inode
// takes the backup's name only after that, so a failed save leaves the file
// and its backup as they were. Where no such temporary file can be made (a
// read-only folder, an owner this user cannot give) the file is rewritten in
// place, as a plain "wb" write would, but only once a complete copy of its
// bytes is on the disk as the backup (in a read-only folder that takes a
// writable backup already there); when no copy can be made the save is
// refused and the file left whole. The backup is never a second name (hard
// link) of the file it backs up.
//
// BackupRule::LeaveBackup keeps the backup there is (for repeated saves of one
// session, so the backup stays what the session started from); a rewrite in
// place still copies first.
//
// What a plain write refuses is refused, with nothing changed: a file this
// user may not write, a path that is no regular file.
// openRegularFile opens for reading only a regular file (or a link to one);
// a directory, a pipe or a device is refused without blocking.
//
// Results: 0 / -1 and a null stream, with a short reason ("Permission
// denied", "not a regular file") in `why` when it is given. Any thread, but
// two writers of one path must not overlap.
#pragma once
#include <cstdio>
#include <functional>
#include <string>

enum class BackupRule { KeepReplaced, LeaveBackup };

// `writeContent` returns 0, or -1 when the stream reports a write error.
using ContentWriter = std::function<int(FILE* file)>;

int replaceFile(const char* path, const ContentWriter& writeContent, std::string* why,
                BackupRule rule = BackupRule::KeepReplaced);
FILE* openRegularFile(const char* path, std::string* why);
