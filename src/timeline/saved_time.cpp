#include "timeline/saved_time.h"

#include <cfloat>
#include <cmath>

float savedTime(double seconds) {
    // A float has 24 significant bits and 100 takes 7, so the product is
    // exact in a double; nearbyint then rounds half to even, as printf does
    // the exact value. The quotient is the double nearest the decimal, and
    // no hundredth lies close enough to a float's midpoint for the second
    // rounding to differ from strtof's one.
    const double hundredths = std::nearbyint((double)(float)seconds * 100.0);
    return (float)(hundredths / 100.0);
}

double savedTimeSlack(double seconds) { return 0.005 + std::fabs(seconds) * FLT_EPSILON; }
