#pragma once
// The windows are drawn at fixed places for the design's text size; where
// the desktop's text is larger, a form grows with it as a whole (places,
// sizes and fonts alike), so that every text stays whole. The user's display
// scaling needs nothing here: Qt scales the whole window for it.
#include <QFont>

class QWidget;

namespace a11y {

// The desktop's text size (the application font, which Qt takes from the
// desktop) over the design's: 9 points, the dialogs' default on both
// systems. Never below 1: a smaller text keeps the designed layout.
double TextScale(const QFont& desktop);

// Multiplies the fonts of `root` and of every widget under it, the places and
// sizes of the widgets that no layout places, and the fixed, minimum and
// maximum sizes that are set. Does nothing at a factor of 1.
void ScaleForm(QWidget* root, double factor);

// The same for one length, as ScaleForm rounds it.
int Scaled(int length, double factor);

}  // namespace a11y
