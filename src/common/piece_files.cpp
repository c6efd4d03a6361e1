#include "common/piece_files.h"

// The specific names come before the patterns that also cover them, so a
// message names a file by what it is.
const PieceFile kPieceFiles[] = {
    {"music.mp3", "the music", false},
    {"script.txt", "the script", false},
    {"script.autosave.txt", "the editor's autosave", false},
    {"script.autosave.txt.lock", "the autosave's lock", false},
    {"script.autosave.recovered-*.txt", "a recovered autosave", false},
    {"script*.txt", "a keyframe script", false},
    {"tempo.txt", "the tempo", false},
    {"value-names.txt", "the value names", false},
    {"overlays.txt", "the overlays' times", false},
    {"imgui.ini", "the editor's window places", false},
    {"shaders", "the shaders", true},
    {"textures", "the images", true},
};
const size_t kPieceFileCount = sizeof kPieceFiles / sizeof kPieceFiles[0];

namespace piece_files {

// `pattern` holds at most one '*', which stands for any text, none included.
bool nameMatches(const std::string& pattern, const std::string& name) {
    const size_t star = pattern.find('*');
    if (star == std::string::npos) return name == pattern;
    const size_t tail = pattern.size() - star - 1;
    return name.size() >= star + tail && name.compare(0, star, pattern, 0, star) == 0 &&
           name.compare(name.size() - tail, tail, pattern, star + 1, tail) == 0;
}

}  // namespace piece_files

PieceFileMatch pieceFileNamed(const std::string& name) {
    static const std::string kBackup = ".bak";
    const bool backupName = name.size() > kBackup.size() &&
                            name.compare(name.size() - kBackup.size(), kBackup.size(), kBackup) == 0;
    const std::string backedUp = backupName ? name.substr(0, name.size() - kBackup.size()) : "";
    for (size_t i = 0; i < kPieceFileCount; ++i) {
        const PieceFile& file = kPieceFiles[i];
        if (piece_files::nameMatches(file.name, name)) return {&file, false};
        if (!file.folder && backupName && piece_files::nameMatches(file.name, backedUp)) return {&file, true};
    }
    return {nullptr, false};
}
