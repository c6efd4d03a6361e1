// The piece's files: everything the program reads or writes in its working
// folder (the piece's folder), in one table, for whatever must know them all
// (the capture refuses to write over any of them).
//
// An entry is a file ("tempo.txt"), a family of files named by a pattern
// with one '*' ("script.autosave.recovered-*.txt"), or a folder ("shaders"),
// each with the words a message names it by. Every file and pattern also
// covers its backup, the name with ".bak" after it, which a save leaves
// beside what it replaced. No file system is asked here. Any thread.
#pragma once
#include <cstddef>
#include <string>

struct PieceFile {
    const char* name;  // relative to the piece's folder
    const char* what;  // "the tempo", "the editor's window places", ...
    bool folder;       // a folder: everything under it belongs to the piece
};

extern const PieceFile kPieceFiles[];
extern const size_t kPieceFileCount;

// What a name in the piece's folder is (no folder part: "tempo.txt.bak").
struct PieceFileMatch {
    const PieceFile* file;  // null: none of the piece's files
    bool backup;            // the file's ".bak"
};
PieceFileMatch pieceFileNamed(const std::string& name);
