// The tempo detection held to its goals on music whose every beat is known:
// the synthesiser's test pieces (steady 87, 128 and 174 bpm, offsets no
// multiple of the beat; a ramp from 100 to 140 bpm over 60 s) and the demo's
// own music, whose score is 120 bpm with beats on the half seconds from 0.
// tempo-bench prints the same figures for the README.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "common/error_text.h"
#include "analysis/tempo_detection.h"
#include "test_pieces.h"

// A piece by its name in the test's output.
void PrintTo(const TestPiece& piece, std::ostream* out) { *out << piece.name; }

namespace {

const double kBpmGoal = 0.05;
const double kPhaseGoalSeconds = 0.010;
const double kHitShareGoal = 0.95;

class TempoGoals : public testing::TestWithParam<TestPiece> {};

TEST_P(TempoGoals, BpmPhaseAndBeatsWithinTheirGoals) {
    const TestPiece& piece = GetParam();
    const std::string mp3 = testPieceMp3(piece, PIECES_DIR, SHIPPED_MP3);
    ASSERT_FALSE(mp3.empty());
    ErrorText error = "";
    TempoDetection found;
    ASSERT_EQ(detectTempo(mp3.c_str(), nullptr, &found, error, sizeof error), 0) << error;

    const std::vector<double> truth = testPieceBeats(piece);
    const bool steady = piece.startBpm == piece.endBpm;
    EXPECT_EQ(found.steady, steady);
    if (steady) {
        EXPECT_NEAR(found.bpm, piece.startBpm, kBpmGoal);
    }
    EXPECT_NEAR(found.phase, truth.front(), kPhaseGoalSeconds) << "the first beat at or after 0 s";
    EXPECT_GE(shareOfBeatsHit(truth, found.beats, kBeatHitSeconds), kHitShareGoal);
    EXPECT_GT(found.confidence, steady ? 0.7 : 0.0);
}

INSTANTIATE_TEST_SUITE_P(Pieces, TempoGoals, testing::ValuesIn(kTestPieces, kTestPieces + kTestPieceCount),
                         [](const testing::TestParamInfo<TestPiece>& info) { return std::string(info.param.name); });

}  // namespace
