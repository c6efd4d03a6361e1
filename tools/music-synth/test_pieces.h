// Test pieces for the tempo detection, played by the synthesiser's own
// instruments and by voices the demo never uses (test_voices.h), whose every
// beat time is known exactly.
//
// A piece is a groove in four (TestGroove) whose tempo is steady or ramps
// linearly in time from `startBpm` at 0 s to `endBpm` at the end; beat 0
// falls at `firstBeat` (silence before it). The table also names the demo's
// own piece ("shipped"), whose file the build makes and whose beats are its
// score's. Used by the tempo tests and tempo-bench (one thread each); files
// are written whole or not at all.
#pragma once
#include <string>
#include <vector>

enum TestGroove {
    // Kick on every beat, clap on two and four, closed hats between the
    // beats, a bass note on each beat and a pad chord each bar, over D
    // minor's i - VI - III - VII: the groove the detection was made on.
    kGrooveFull,
    kGrooveKicks,       // the plainest sine kick on every beat, nothing else
    kGrooveKickPattern, // a drum machine's long kick on one, two, three and the "and" of three: four left out
    kGrooveKickSnare,   // the demo's kick on one and three, a snare on two and four
    kGrooveHats,        // closed hats on the eighths, the beat louder, nothing else
    kGrooveSyncopated,  // kick on one, the "and" of two and four; snare on two and four; shakers
    kGrooveSwing,       // kick on one and three, snare on two and four, hats on swung eighths
    kGroovePlucks,      // FM plucks, a chord on the beat and a note between: short attacks, no drums
    kGrooveBowed,       // bowed strings, a note a beat swelling over 70 ms: long attacks, no drums
    kGrooveRest,        // kGrooveFull with its seventh bar silent
};

struct TestPiece {
    const char* name;
    double startBpm;
    double endBpm;     // the same as startBpm for a steady piece
    double firstBeat;  // seconds
    double seconds;    // the music's length (the shipped piece's: its last bar's end)
    TestGroove groove;
    int mp3Khz;        // the mp3's sample rate in kHz where it is not the piece's 44.1 (0)
    bool shipped;      // the demo's music.mp3, not made here
};

extern const TestPiece kTestPieces[];
extern const int kTestPieceCount;
// An hour of the groove the detection was made on, steady at 120 bpm and
// ramping from 100 to 140: long music for tempo-bench --hour (played a
// stretch at a time, without reverb; some minutes to make and encode).
extern const TestPiece kHourPieces[];
extern const int kHourPieceCount;
const TestPiece* findTestPiece(const char* name);

bool isSteady(const TestPiece& piece);

// Every beat from beat 0 on that starts before the piece's end, ascending.
std::vector<double> testPieceBeats(const TestPiece& piece);
// How far the true first beat lies from the nearest line of the grid of
// `bpm` through `phase` (what a tempo file of the detection would put there).
double firstBeatError(const TestPiece& piece, double bpm, double phase);

// The share of `truth`'s beats that have one of `found` (ascending) within `within` seconds.
double shareOfBeatsHit(const std::vector<double>& truth, const std::vector<double>& found, double within);

// Renders a made piece to `path` as a 16-bit stereo WAV. 0, or -1 with a message on standard error.
int writeTestPieceWav(const TestPiece& piece, const char* path);

// The piece as an mp3 encoded by lame as the build encodes the demo's music
// (at `mp3Khz` where given), made once in `folder` and its path returned. It
// is named after the code that plays it, the piece and the encoder's line, so
// a later run finds it without playing the piece again; making it removes the
// piece's mp3s of other code. The shipped piece's path is `shippedMp3`. "" on
// failure, said on standard error.
std::string testPieceMp3(const TestPiece& piece, const std::string& folder,
                         const std::string& shippedMp3);
