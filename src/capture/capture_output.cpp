#include "capture/capture_output.h"

#include <cstring>

#include "common/error_text.h"
#include "common/piece_files.h"
#include "platform/file_identity.h"
#include "platform/file_list.h"

namespace capture_output {

bool sameIdentity(const FileIdentity* output, const std::string& input) {
    FileIdentity identity;
    return output && fileIdentity(input, &identity) && sameFile(*output, identity);
}

// A resolved folder's path with a trailing slash; empty when it is missing.
std::string resolvedFolderPrefix(const std::string& folder) {
    std::string resolved = resolvedPath(folder + "/.");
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

// The piece's file that `resolved` names in the piece's folder, or that the
// existing output is another name of; its name there goes to `name`.
PieceFileMatch pieceFileAt(const std::string& resolved, const FileIdentity* output, std::string* name) {
    const std::string here = resolvedFolderPrefix(".");
    if (!here.empty() && resolved.compare(0, here.size(), here) == 0 &&
        resolved.find('/', here.size()) == std::string::npos) {
        *name = resolved.substr(here.size());
        const PieceFileMatch match = pieceFileNamed(*name);
        if (match.file && !match.file->folder) return match;
    }
    if (output) {
        for (const std::string& file : listFiles("*")) {
            const PieceFileMatch match = pieceFileNamed(file);
            if (match.file && !match.file->folder && sameIdentity(output, file)) {
                *name = file;
                return match;
            }
        }
    }
    return {nullptr, false};
}

}  // namespace capture_output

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
    std::string pieceName;
    const PieceFileMatch match = capture_output::pieceFileAt(resolved, existing, &pieceName);
    if (match.file) {
        reportError(error, errorSize, "will not write over \"%s\": it is %s%s \"%s\", one of the piece's files", name,
                    match.backup ? "the backup of " : "", match.file->what, pieceName.c_str());
        return -1;
    }
    for (size_t i = 0; i < kPieceFileCount; ++i) {
        const PieceFile& folder = kPieceFiles[i];
        if (folder.folder && capture_output::underFolder(resolved, existing, folder.name)) {
            reportError(error, errorSize, "will not write over \"%s\": it is a file under \"%s/\", %s of the piece",
                        name, folder.name, folder.what);
            return -1;
        }
    }
    return 0;
}
