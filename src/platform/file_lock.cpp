// The lock beside a file, on fcntl record locks: see file_lock.h.
#include "platform/file_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>

FileLockResult lockBeside(const char* path, int* holder) {
    *holder = 0;
    std::string lockPath = std::string(path) + ".lock";
    // Kept open for the rest of the process: closing any descriptor of the
    // file would drop the lock.
    int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return FileLockResult::Unknown;
    struct flock whole = {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (fcntl(fd, F_SETLK, &whole) == 0) return FileLockResult::Held;
    struct flock other = {};
    other.l_type = F_WRLCK;
    other.l_whence = SEEK_SET;
    bool told = fcntl(fd, F_GETLK, &other) == 0 && other.l_type != F_UNLCK;
    close(fd);
    if (!told) return FileLockResult::Unknown;
    *holder = (int)other.l_pid;
    return FileLockResult::HeldByOther;
}
