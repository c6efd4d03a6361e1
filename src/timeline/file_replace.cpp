#include "timeline/file_replace.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace {

int fail(std::string* why, const char* reason) {
    if (why) *why = reason;
    return -1;
}

int failErrno(std::string* why, int err) { return fail(why, strerror(err ? err : EIO)); }

std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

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

// The old file's own inode becomes the backup: its bytes stay exact even if
// the new write then fails. Linked beside, then renamed, so an older backup
// is replaced in one step.
bool linkBackup(const std::string& target, const std::string& backup) {
    std::string temp = uniqueName(backup);
    if (link(target.c_str(), temp.c_str()) != 0) return false;
    if (rename(temp.c_str(), backup.c_str()) == 0) return true;
    unlink(temp.c_str());
    return false;
}

// For the in-place write, which reuses the old inode: the backup must be a copy.
bool copyBackup(const std::string& target, const std::string& backup, const struct stat& old) {
    int in = open(target.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    int out = open(backup.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, old.st_mode & 0666);
    struct stat st;
    bool ok = out >= 0 && fstat(out, &st) == 0 && S_ISREG(st.st_mode) && st.st_ino != old.st_ino &&
              ftruncate(out, 0) == 0;
    char buffer[1 << 16];
    ssize_t n = 0;
    while (ok && (n = read(in, buffer, sizeof buffer)) > 0) ok = write(out, buffer, (size_t)n) == n;
    ok = ok && n == 0;
    close(in);
    if (out >= 0) ok = close(out) == 0 && ok;
    return ok;
}

// Writes through `fd` (closed here); errno tells why when it fails.
bool writeAll(int fd, int (*writeContent)(FILE*)) {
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

void syncFolder(const std::string& folder) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// The temporary file stands in for the old one only if it can look the same.
bool takeOwnerAndMode(int fd, const struct stat& old) {
    if ((old.st_uid != geteuid() || old.st_gid != getegid()) && fchown(fd, old.st_uid, old.st_gid) != 0) return false;
    return fchmod(fd, old.st_mode & 07777) == 0;
}

int replaceInPlace(int fd, const std::string& target, bool exists, const struct stat& old, int (*writeContent)(FILE*),
                   std::string* why) {
    if (exists) copyBackup(target, target + ".bak", old);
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

int replaceFile(const char* path, int (*writeContent)(FILE* file), std::string* why) {
    std::string target;
    int err = 0;
    if (!resolveLinks(path, &target, &err)) return failErrno(why, err);
    struct stat old;
    bool exists = stat(target.c_str(), &old) == 0;
    if (!exists && errno != ENOENT) return failErrno(why, errno);
    if (exists && !S_ISREG(old.st_mode)) return fail(why, "not a regular file");

    // What "wb" would refuse is refused; the backup is still made, so the old
    // bytes sit where the user looks for them.
    int fd = -1;
    if (exists && (fd = open(target.c_str(), O_WRONLY | O_CLOEXEC)) < 0) {
        err = errno;
        linkBackup(target, target + ".bak");
        return failErrno(why, err);
    }

    std::string temp;
    int tempFd = createTemporary(target, exists ? (old.st_mode & 0777) : 0666, &temp);
    if (tempFd >= 0 && exists && !takeOwnerAndMode(tempFd, old)) {
        close(tempFd);
        unlink(temp.c_str());
        tempFd = -1;
    }
    if (tempFd < 0) return replaceInPlace(fd, target, exists, old, writeContent, why);
    if (fd >= 0) close(fd);

    if (exists && !linkBackup(target, target + ".bak")) copyBackup(target, target + ".bak", old);
    if (!writeAll(tempFd, writeContent) || rename(temp.c_str(), target.c_str()) != 0) {
        err = errno;
        unlink(temp.c_str());
        return failErrno(why, err);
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
