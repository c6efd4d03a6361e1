#include "platform/file_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/error_text.h"
#include "platform/file_list.h"

namespace {

struct WatchedFolder {
    int descriptor;
    std::string folder;
};

int watchFd = -1;
std::vector<WatchedFolder> folders;

const uint32_t kSaveEvents = IN_CLOSE_WRITE | IN_MOVED_TO;

const std::string* folderOf(int descriptor) {
    for (const WatchedFolder& w : folders)
        if (w.descriptor == descriptor) return &w.folder;
    return nullptr;
}

void addChange(std::vector<FileChange>* changes, const std::string& folder, const std::string& name) {
    for (const FileChange& c : *changes)
        if (c.folder == folder && c.name == name) return;
    changes->push_back({folder, name});
}

// The kernel dropped events: every file of every folder may have changed.
void addEverything(std::vector<FileChange>* changes) {
    for (const WatchedFolder& w : folders)
        for (const std::string& name : listFiles((w.folder + "/*").c_str())) addChange(changes, w.folder, name);
}

}  // namespace

int watchFolder(const char* folder, char* errorText, size_t size) {
    if (watchFd < 0) {
        watchFd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (watchFd < 0) {
            reportError(errorText, size, "Cannot watch %s: %s", folder, strerror(errno));
            return -1;
        }
    }
    int descriptor = inotify_add_watch(watchFd, folder, kSaveEvents | IN_ONLYDIR);
    if (descriptor < 0) {
        reportError(errorText, size, "Cannot watch %s: %s", folder, strerror(errno));
        return -1;
    }
    if (!folderOf(descriptor)) folders.push_back({descriptor, folder});
    return 0;
}

std::vector<FileChange> takeFileChanges() {
    std::vector<FileChange> changes;
    if (watchFd < 0) return changes;
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        ssize_t length = read(watchFd, buffer, sizeof buffer);
        if (length <= 0) break;  // EAGAIN: nothing more waits
        for (ssize_t at = 0; at < length;) {
            const inotify_event* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += (ssize_t)(sizeof(inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                addEverything(&changes);
                continue;
            }
            const std::string* folder = folderOf(event->wd);
            if (!folder || event->len == 0 || !(event->mask & kSaveEvents)) continue;
            addChange(&changes, *folder, event->name);
        }
    }
    return changes;
}

void stopFileWatch() {
    if (watchFd >= 0) close(watchFd);
    watchFd = -1;
    folders.clear();
}
