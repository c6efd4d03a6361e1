/*
 * Snaps a time to the nearest division, or the bounding one, of either a regular grid or a sorted
 * list of times, and returns each division as savedTime keeps it. The grid path works on a
 * division index k, and the list path on binary-search iterators. The bounding searches start from
 * the time widened by savedTimeSlack. They then step back at most kBoundSteps divisions until the
 * saved division lies on the asked side, so a keyframe read back from the file finds its own
 * division.
 */
#include "timeline/snap.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "timeline/saved_time.h"

namespace {

// Returned negated when no listed time lies at or below, and as it is when none lies at or above.
const double kNone = std::numeric_limits<double>::infinity();
// A division's saved time lies within the slack of it, so one or two steps
// find the bound; far out, where a float holds no hundredths, the search stops.
const int kBoundSteps = 4;

}  // namespace

bool hasDivisions(const SnapDivisions& divisions) {
    return divisions.times ? !divisions.times->empty() : divisions.grid.seconds > 0;
}

double snapNearest(const SnapDivisions& divisions, double seconds) {
    if (!divisions.times) return savedTime(nearestDivision(divisions.grid, seconds));
    const std::vector<double>& t = *divisions.times;
    auto above = std::lower_bound(t.begin(), t.end(), seconds);
    if (above == t.end()) return savedTime(t.back());
    if (above == t.begin()) return savedTime(*above);
    // Between two listed times the closer one wins; a tie goes to the earlier.
    return savedTime(seconds - *(above - 1) <= *above - seconds ? *(above - 1) : *above);
}

double snapAtOrBelow(const SnapDivisions& divisions, double seconds) {
    // Reaching one slack past the time lets a division just above it count when its saved time
    // rounds down onto it.
    const double reach = seconds + savedTimeSlack(seconds);
    if (!divisions.times) {
        const GridStep& step = divisions.grid;
        double k = std::round((divisionAtOrBelow(step, reach) - step.origin) / step.seconds);
        for (int i = 0; i < kBoundSteps && savedTime(divisionTime(step, k)) > seconds; ++i) k -= 1;
        return savedTime(divisionTime(step, k));
    }
    const std::vector<double>& t = *divisions.times;
    auto after = std::upper_bound(t.begin(), t.end(), reach);
    for (int i = 0; i < kBoundSteps && after != t.begin() && savedTime(*(after - 1)) > seconds; ++i) --after;
    return after == t.begin() ? -kNone : savedTime(*(after - 1));
}

double snapAtOrAbove(const SnapDivisions& divisions, double seconds) {
    const double reach = seconds - savedTimeSlack(seconds);
    if (!divisions.times) {
        const GridStep& step = divisions.grid;
        double k = std::round((divisionAtOrAbove(step, reach) - step.origin) / step.seconds);
        for (int i = 0; i < kBoundSteps && savedTime(divisionTime(step, k)) < seconds; ++i) k += 1;
        return savedTime(divisionTime(step, k));
    }
    const std::vector<double>& t = *divisions.times;
    auto at = std::lower_bound(t.begin(), t.end(), reach);
    for (int i = 0; i < kBoundSteps && at != t.end() && savedTime(*at) < seconds; ++i) ++at;
    return at == t.end() ? kNone : savedTime(*at);
}
