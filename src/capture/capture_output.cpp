#include "capture/capture_output.h"

#include <cstring>

#include "common/error_text.h"
#include "platform/file_identity.h"

namespace {

struct InputFile {
    const char* path;
    const char* what;
};

// What the player and the editor read, relative to the working directory.
const InputFile kInputFiles[] = {
    {"music.mp3", "the music"},
    {"script.txt", "the script"},
    {"script.autosave.txt", "the editor's autosave"},
    {"tempo.txt", "the tempo file"},
    {"overlays.txt", "the overlay list"},
};
const char* const kInputFolders[] = {"shaders", "textures"};

bool sameIdentity(const FileIdentity* output, const std::string& input) {
    FileIdentity identity;
    return output && fileIdentity(input, &identity) && sameFile(*output, identity);
}

// The folder's own resolved path with a trailing slash; empty when it is missing.
std::string resolvedFolderPrefix(const char* folder) {
    std::string resolved = resolvedPath(std::string(folder) + "/.");
    if (resolved.empty()) return "";
    resolved.pop_back();  // the "."
    return resolved;
}

bool underFolder(const std::string& resolved, const FileIdentity* output, const char* folder) {
    std::string prefix = resolvedFolderPrefix(folder);
    if (prefix.empty()) return false;
    if (resolved.compare(0, prefix.size(), prefix) == 0) return true;
    if (!output) return false;
    for (const std::string& file : filesUnder(folder))
        if (sameIdentity(output, file)) return true;
    return false;
}

}  // namespace

int checkCaptureOutput(const std::string& output, char* error, size_t errorSize) {
    const char* name = output.c_str();
    if (isFolder(output)) {
        reportError(error, errorSize, "\"%s\" is a folder; -capture needs a file name", name);
        return -1;
    }
    int folderError = folderWriteError(folderOf(output));
    if (folderError != 0) {
        reportError(error, errorSize, "cannot write \"%s\": %s", name, strerror(folderError));
        return -1;
    }
    const std::string resolved = resolvedPath(output);
    FileIdentity identity;
    const FileIdentity* existing = fileIdentity(output, &identity) ? &identity : nullptr;
    for (const InputFile& input : kInputFiles) {
        if (resolved == resolvedPath(input.path) || sameIdentity(existing, input.path)) {
            reportError(error, errorSize, "will not write over \"%s\": it is %s \"%s\", which the demonstration reads",
                        name, input.what, input.path);
            return -1;
        }
    }
    for (const char* folder : kInputFolders) {
        if (underFolder(resolved, existing, folder)) {
            reportError(error, errorSize, "will not write over \"%s\": it is a file under \"%s/\", which the demonstration reads",
                        name, folder);
            return -1;
        }
    }
    return 0;
}
