// Test pieces for the tempo detection, played by the synthesiser's own
// instruments, whose every beat time is known exactly.
//
// A piece is a groove in four: kick on every beat, clap on two and four,
// closed hats between the beats, a bass note on each beat and a pad chord
// each bar, over A minor's i - VI - III - VII. Its tempo is steady or ramps
// linearly in time from `startBpm` at 0 s to `endBpm` at the end; beat 0
// falls at `firstBeat` (silence before it). The table also names the demo's
// own piece ("shipped"), whose file the build makes and whose beats are its
// score's. Used by the tempo tests and tempo-bench (one thread each); files
// are written whole or not at all.
#pragma once
#include <string>
#include <vector>

struct TestPiece {
    const char* name;
    double startBpm;
    double endBpm;     // the same as startBpm for a steady piece
    double firstBeat;  // seconds
    double seconds;    // the music's length (the shipped piece's: its last bar's end)
    bool shipped;      // the demo's music.mp3, not made here
};

extern const TestPiece kTestPieces[];
extern const int kTestPieceCount;
const TestPiece* findTestPiece(const char* name);

// Every beat from beat 0 on that starts before the piece's end, ascending.
std::vector<double> testPieceBeats(const TestPiece& piece);

// The share of `truth`'s beats that have one of `found` (ascending) within `within` seconds.
double shareOfBeatsHit(const std::vector<double>& truth, const std::vector<double>& found, double within);

// Renders a made piece to `path` as a 16-bit stereo WAV. 0, or -1 with a message on standard error.
int writeTestPieceWav(const TestPiece& piece, const char* path);

// The piece as an mp3 encoded by lame as the build encodes the demo's music,
// made once in `folder` (kept there for the next run) and its path returned;
// the shipped piece's path is `shippedMp3`. "" on failure, said on standard error.
std::string testPieceMp3(const TestPiece& piece, const std::string& folder,
                         const std::string& shippedMp3);
