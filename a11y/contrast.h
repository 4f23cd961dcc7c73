#pragma once
// Contrast between two colours as the accessibility guidelines measure it
// (relative luminance, 1:1 to 21:1), and the choice of a palette colour that
// stands out enough against another.
#include <QColor>
#include <initializer_list>

namespace a11y {

// Text needs 4.5:1 against its background, a focus indicator or another
// non-text part 3:1 against what surrounds it.
constexpr double kTextContrast = 4.5;
constexpr double kPartContrast = 3.0;

double ContrastRatio(const QColor& a, const QColor& b);

// The first of `candidates` with at least `minimum` against `background`;
// where none has it, the one with the most.
QColor FirstContrasting(const QColor& background, std::initializer_list<QColor> candidates, double minimum);

}  // namespace a11y
