/*
 * Derives a growth factor from a font and applies it to a whole widget tree. ScaleForm works in
 * passes over one list of widgets, reading all the fonts before setting them and all the places
 * before moving anything, because a change to a parent shows in what its children report.
 */
#include "a11y/text_scale.h"

#include <QFontInfo>
#include <QLayout>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <vector>

namespace a11y {

namespace {
constexpr double kDesignPoints = 9.0;
constexpr double kDesignPixels = 12.0;  // 9 points at 96 dots per inch
}  // namespace

double TextScale(const QFont& desktop) {
    // A font set in pixels reports a point size of -1 and is measured in pixels instead: 12 points
    // and 16 pixels both give 1.33.
    const double ratio =
        desktop.pointSizeF() > 0 ? desktop.pointSizeF() / kDesignPoints : desktop.pixelSize() / kDesignPixels;
    return std::max(1.0, ratio);
}

int Scaled(int length, double factor) { return static_cast<int>(std::lround(length * factor)); }

void ScaleForm(QWidget* root, double factor) {
    // A caller may pass less than 1, as the about box does on a small work area; the form then
    // keeps its designed size.
    if (factor <= 1.0) return;
    std::vector<QWidget*> widgets{root};
    for (QWidget* w : root->findChildren<QWidget*>()) widgets.push_back(w);

    // Every font is read before any is set: a parent's new font would reach
    // the children that inherit it.
    std::vector<QFont> fonts;
    for (QWidget* w : widgets) fonts.push_back(w->font());
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        QFont font = fonts[i];
        if (font.pointSizeF() > 0) font.setPointSizeF(font.pointSizeF() * factor);
        else font.setPixelSize(Scaled(font.pixelSize(), factor));
        widgets[i]->setFont(font);
    }

    const auto scaleSize = [factor](QSize size) {
        // Zero (no minimum) and QWIDGETSIZE_MAX (no maximum) mean that no limit is set, so they
        // pass through unmultiplied.
        const auto one = [factor](int v) { return v >= QWIDGETSIZE_MAX || v <= 0 ? v : Scaled(v, factor); };
        return QSize(one(size.width()), one(size.height()));
    };
    // Places are scaled from the root's corner and then made relative again,
    // so that a child's edge rounds as its parent's edge does.
    std::vector<QRect> absolute;
    for (QWidget* w : widgets)
        absolute.push_back(w == root ? QRect(QPoint(0, 0), w->size()) : QRect(w->mapTo(root, QPoint(0, 0)), w->size()));
    const auto scaledCorner = [&](std::size_t i) {
        return QPoint(Scaled(absolute[i].left(), factor), Scaled(absolute[i].top(), factor));
    };
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        QWidget* w = widgets[i];
        w->setMinimumSize(scaleSize(w->minimumSize()));
        w->setMaximumSize(scaleSize(w->maximumSize()));
        if (w == root || w->isWindow()) {
            w->resize(scaleSize(w->size()));
            continue;
        }
        QWidget* parent = w->parentWidget();
        // The parent's layout sets this widget's geometry itself and would override one given
        // here.
        if (parent && parent->layout() && parent->layout()->indexOf(w) >= 0) continue;
        const auto at = std::find(widgets.begin(), widgets.end(), parent) - widgets.begin();
        const QPoint origin = at < static_cast<std::ptrdiff_t>(widgets.size()) ? scaledCorner(at) : QPoint();
        const QPoint corner = scaledCorner(i);
        // The far edge is scaled, not the width: at 1.5, left 3 and width 3 become edges 5 and 9,
        // so a neighbour starting at 6 still touches at 9. A width scaled alone would round to 5
        // and overlap it.
        const QPoint far(Scaled(absolute[i].left() + absolute[i].width(), factor),
                         Scaled(absolute[i].top() + absolute[i].height(), factor));
        w->setGeometry(QRect(corner - origin, QSize(far.x() - corner.x(), far.y() - corner.y())));
    }
}

}  // namespace a11y
