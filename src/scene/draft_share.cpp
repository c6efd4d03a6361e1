/*
 * Picks how many 64ths of the cloud to draw from timed costs: chooseDraftSteps fits the per-64th
 * cost into the target minus the rest of the pass, nextStepSeconds smooths that cost, and
 * chooseMovingSteps tightens the target.
 */
#include "scene/draft_share.h"

#include <algorithm>

#include "scene/draft_cloud.h"

int chooseDraftSteps(const DraftCosts& costs, double targetSeconds) {
    const double perStep = costs.stepSeconds > 0.0 ? costs.stepSeconds : costs.fullDrawSeconds / kDraftSteps;
    if (perStep <= 0.0) return kDraftSteps;
    const double budget = targetSeconds - costs.restSeconds;
    if (budget <= 0.0) return 1;
    const double steps = budget / perStep;
    if (steps >= kDraftSteps) return kDraftSteps;
    // Truncates down: a budget of 0.08 s at 0.005 s per 64th gives 16, and 0.079 s gives 15.
    return steps < 1.0 ? 1 : (int)steps;
}

double nextStepSeconds(double previous, double drawSeconds, int steps) {
    const double measured = drawSeconds / (steps < 1 ? 1 : steps);
    return previous > 0.0 ? 0.5 * (previous + measured) : measured;
}

int chooseMovingSteps(const DraftCosts& costs) {
    if (chooseDraftSteps(costs, kDraftTargetSeconds) == kDraftSteps) return kDraftSteps;
    return chooseDraftSteps(costs, std::min(kDraftTargetSeconds, kDraftFullFraction * costs.fullDrawSeconds));
}
