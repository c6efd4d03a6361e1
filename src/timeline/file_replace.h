// Replacing a user's file without losing it: the script files' way to disk.
//
// replaceFile writes a whole new content for `path` through `writeContent` and keeps
// the content it replaces as "<file>.bak" (the older backup replaced). A
// symbolic link stays a link: its target is written, and the backup and the
// temporary file sit beside the target. The new content goes to a temporary
// file made in the target's folder with the target's mode and owner, which
// replaces the target only when every write succeeded; the backup is a hard
// link to the old file, so it holds the old bytes whatever happens to the
// save. Where no such temporary file can be made (a read-only folder, an owner
// this user cannot give) the file is rewritten in place, as a plain "wb" write
// would, after its bytes were copied to the backup.
//
// What a plain write refuses is refused, with nothing changed but the backup:
// a file this user may not write, a path that is no regular file.
// openRegularFile opens for reading only a regular file (or a link to one);
// a directory, a pipe or a device is refused without blocking.
//
// Results: 0 / -1 and a null stream, with a short reason ("Permission
// denied", "not a regular file") in `why` when it is given. Any thread, but
// two writers of one path must not overlap.
#pragma once
#include <cstdio>
#include <string>

int replaceFile(const char* path, int (*writeContent)(FILE* file), std::string* why);
FILE* openRegularFile(const char* path, std::string* why);
