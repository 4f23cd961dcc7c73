/*
 * Both functions rest on relative luminance: ContrastRatio compares two colours by it, and
 * FirstContrasting walks its candidates with that ratio.
 */
#include "a11y/contrast.h"

#include <algorithm>
#include <cmath>

namespace a11y {

namespace {

double Linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& c) {
    return 0.2126 * Linear(c.redF()) + 0.7152 * Linear(c.greenF()) + 0.0722 * Linear(c.blueF());
}

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    // Lighter over darker, so the order of the arguments does not matter; white and black give
    // 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor FirstContrasting(const QColor& background, std::initializer_list<QColor> candidates, double minimum) {
    // Returned invalid for an empty list.
    QColor best;
    double bestRatio = 0;
    for (const QColor& c : candidates) {
        const double ratio = ContrastRatio(background, c);
        if (ratio >= minimum) return c;
        if (ratio > bestRatio) {
            best = c;
            bestRatio = ratio;
        }
    }
    return best;
}

}  // namespace a11y
