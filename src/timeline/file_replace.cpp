#include "timeline/file_replace.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "common/path_name.h"

namespace {

int fail(std::string* why, const std::string& reason) {
    if (why) *why = reason;
    return -1;
}

int failErrno(std::string* why, int err) { return fail(why, strerror(err ? err : EIO)); }

// Follows symbolic links, dangling ones included, to the file to be written;
// realpath would refuse a link whose target does not exist yet.
bool resolveLinks(std::string path, std::string* target, int* err) {
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            *target = path;
            return true;
        }
        char link[PATH_MAX];
        ssize_t n = readlink(path.c_str(), link, sizeof link);
        if (n < 0 || n == (ssize_t)sizeof link) {
            *err = n < 0 ? errno : ENAMETOOLONG;
            return false;
        }
        std::string next(link, (size_t)n);
        path = next[0] == '/' ? next : folderOf(path) + "/" + next;
    }
    *err = ELOOP;
    return false;
}

// A name beside `base` that no other writer (thread or process) picks.
std::string uniqueName(const std::string& base) {
    static std::atomic<unsigned> counter{0};
    return base + "." + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".tmp";
}

// O_EXCL with the mode given at creation: no window in which the file has
// other permissions, and no process-wide umask to change.
int createTemporary(const std::string& target, mode_t mode, std::string* temp) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        *temp = uniqueName(target);
        int fd = open(temp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

void syncFolder(const std::string& folder) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// Copies every byte of `in` to `out` from their starts and flushes `out` to
// the disk; errno tells why when it fails. Closes neither.
bool copyBytes(int in, int out) {
    char buffer[1 << 16];
    ssize_t n = 0;
    while ((n = read(in, buffer, sizeof buffer)) > 0) {
        for (ssize_t done = 0; done < n;) {
            ssize_t written = write(out, buffer + done, (size_t)(n - done));
            if (written <= 0) {
                if (written == 0) errno = EIO;
                return false;
            }
            done += written;
        }
    }
    return n == 0 && fsync(out) == 0;
}

// A new file beside the backup takes the copy, then the backup's name in
// one step, so the backup is never half a file.
bool copyBackupAside(int in, const std::string& backup, mode_t mode, bool* noTemporary) {
    std::string temp;
    int out = createTemporary(backup, mode, &temp);
    *noTemporary = out < 0;
    if (out < 0) return false;
    bool ok = copyBytes(in, out);
    int err = errno;
    ok = close(out) == 0 && ok;
    if (ok && rename(temp.c_str(), backup.c_str()) == 0) return true;
    err = err ? err : errno;
    unlink(temp.c_str());
    errno = err;
    return false;
}

// Where no file can be made (a read-only folder), a backup already there is
// rewritten, unless it is the target itself under a second name.
bool copyBackupInPlace(int in, const std::string& backup, const struct stat& old) {
    int out = open(backup.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    if (out < 0) return false;
    struct stat st;
    bool ok = fstat(out, &st) == 0;
    if (ok && (!S_ISREG(st.st_mode) || (st.st_dev == old.st_dev && st.st_ino == old.st_ino))) {
        ok = false;
        errno = EEXIST;
    }
    ok = ok && ftruncate(out, 0) == 0 && copyBytes(in, out);
    int err = errno;
    ok = close(out) == 0 && ok;
    errno = ok ? 0 : (err ? err : EIO);
    return ok;
}

// A complete copy of the target's bytes as `backup`, on the disk, before the
// target is touched; a new file of its own, never a second name of the target.
bool copyBackup(const std::string& target, const std::string& backup, const struct stat& old) {
    int in = open(target.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    bool noTemporary = false;
    bool ok = copyBackupAside(in, backup, old.st_mode & 0666, &noTemporary);
    if (ok) syncFolder(folderOf(backup));
    if (!ok && noTemporary) ok = lseek(in, 0, SEEK_SET) == 0 && copyBackupInPlace(in, backup, old);
    int err = errno;
    close(in);
    errno = err;
    return ok;
}

// The old file's own inode under a temporary name: its bytes stay exact, and
// it takes the backup's name only once the new content has replaced the
// target, so a failed save leaves the backup as it was. Empty when no link
// can be made (a file system without them, another user's protected file).
std::string linkAside(const std::string& target, const std::string& backup) {
    std::string aside = uniqueName(backup);
    return link(target.c_str(), aside.c_str()) == 0 ? aside : "";
}

// Writes through `fd` (closed here); errno tells why when it fails.
bool writeAll(int fd, const ContentWriter& writeContent) {
    FILE* file = fdopen(fd, "wb");
    if (!file) {
        int err = errno;
        close(fd);
        errno = err;
        return false;
    }
    errno = 0;
    bool ok = writeContent(file) == 0;
    int err = errno;
    if (fflush(file) != 0 && ok) ok = false, err = errno;
    if (fsync(fileno(file)) != 0 && ok) ok = false, err = errno;
    if (fclose(file) != 0 && ok) ok = false, err = errno;
    errno = ok ? 0 : (err ? err : EIO);
    return ok;
}

// The temporary file stands in for the old one only if it can look the same.
bool takeOwnerAndMode(int fd, const struct stat& old) {
    if ((old.st_uid != geteuid() || old.st_gid != getegid()) && fchown(fd, old.st_uid, old.st_gid) != 0) return false;
    return fchmod(fd, old.st_mode & 07777) == 0;
}

// The old inode is written again, so a write cut short leaves a short file:
// it starts only once a complete backup copy is on the disk, whatever the
// backup rule says.
int replaceInPlace(int fd, const std::string& target, bool exists, const struct stat& old,
                   const ContentWriter& writeContent, std::string* why) {
    if (exists) {
        if (!copyBackup(target, target + ".bak", old)) {
            int err = errno;
            close(fd);
            return fail(why, std::string("no backup copy could be made (") + strerror(err ? err : EIO) +
                                 "), so the file was not rewritten in place");
        }
    }
    if (fd < 0) fd = open(target.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return failErrno(why, errno);
    if (ftruncate(fd, 0) != 0) {
        int err = errno;
        close(fd);
        return failErrno(why, err);
    }
    return writeAll(fd, writeContent) ? 0 : failErrno(why, errno);
}

}  // namespace

int replaceFile(const char* path, const ContentWriter& writeContent, std::string* why, BackupRule rule) {
    std::string target;
    int err = 0;
    if (!resolveLinks(path, &target, &err)) return failErrno(why, err);
    struct stat old;
    bool exists = stat(target.c_str(), &old) == 0;
    if (!exists && errno != ENOENT) return failErrno(why, errno);
    if (exists && !S_ISREG(old.st_mode)) return fail(why, "not a regular file");

    // What "wb" would refuse is refused, and nothing is touched.
    int fd = -1;
    if (exists && (fd = open(target.c_str(), O_WRONLY | O_CLOEXEC)) < 0) return failErrno(why, errno);

    std::string temp;
    int tempFd = createTemporary(target, exists ? (old.st_mode & 0777) : 0666, &temp);
    if (tempFd >= 0 && exists && !takeOwnerAndMode(tempFd, old)) {
        close(tempFd);
        unlink(temp.c_str());
        tempFd = -1;
    }
    if (tempFd < 0) return replaceInPlace(fd, target, exists, old, writeContent, why);
    if (fd >= 0) close(fd);

    if (!writeAll(tempFd, writeContent)) {
        err = errno;
        unlink(temp.c_str());
        return failErrno(why, err);
    }
    const std::string backup = target + ".bak";
    std::string aside;
    if (exists && rule == BackupRule::KeepReplaced) {
        aside = linkAside(target, backup);
        // Without a link a copy will do; the rename keeps the save whole either way.
        if (aside.empty()) copyBackup(target, backup, old);
    }
    if (rename(temp.c_str(), target.c_str()) != 0) {
        err = errno;
        unlink(temp.c_str());
        if (!aside.empty()) unlink(aside.c_str());
        return failErrno(why, err);
    }
    // Where the backup already was a second name of the old file, rename
    // does nothing and leaves the aside name: it goes either way.
    if (!aside.empty()) {
        rename(aside.c_str(), backup.c_str());
        unlink(aside.c_str());
    }
    syncFolder(folderOf(target));
    return 0;
}

FILE* openRegularFile(const char* path, std::string* why) {
    // Non-blocking, so a pipe named like the file cannot stall the caller.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        failErrno(why, errno);
        return nullptr;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        fail(why, "not a regular file");
        return nullptr;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE* file = fdopen(fd, "rb");
    if (!file) {
        failErrno(why, errno);
        close(fd);
    }
    return file;
}
