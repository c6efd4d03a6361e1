#include "timeline/snap.h"

#include <algorithm>
#include <limits>

namespace {
const double kNone = std::numeric_limits<double>::infinity();
}

bool hasDivisions(const SnapDivisions& divisions) {
    return divisions.times ? !divisions.times->empty() : divisions.grid.seconds > 0;
}

double snapNearest(const SnapDivisions& divisions, double seconds) {
    if (!divisions.times) return nearestDivision(divisions.grid, seconds);
    const double below = snapAtOrBelow(divisions, seconds), above = snapAtOrAbove(divisions, seconds);
    return seconds - below <= above - seconds ? below : above;
}

double snapAtOrBelow(const SnapDivisions& divisions, double seconds) {
    if (!divisions.times) return divisionAtOrBelow(divisions.grid, seconds);
    const std::vector<double>& t = *divisions.times;
    auto after = std::upper_bound(t.begin(), t.end(), seconds);
    return after == t.begin() ? -kNone : *(after - 1);
}

double snapAtOrAbove(const SnapDivisions& divisions, double seconds) {
    if (!divisions.times) return divisionAtOrAbove(divisions.grid, seconds);
    const std::vector<double>& t = *divisions.times;
    auto at = std::lower_bound(t.begin(), t.end(), seconds);
    return at == t.end() ? kNone : *at;
}
