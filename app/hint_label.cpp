#include "app/hint_label.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>

namespace app {

THintLabel::THintLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    // The strips are painted here; between and beside them the panel shows.
    setAutoFillBackground(false);
}

QStringList THintLabel::Lines() const { return text().split(QLatin1Char('\n')); }

int THintLabel::LineTextWidth(const QString& line) const {
    // As a label of that one line would size itself.
    QLabel probe(line);
    probe.setFont(font());
    return probe.sizeHint().width();
}

void THintLabel::SetLineLayout(int lineHeight, const QList<int>& minimumWidths) {
    lineHeight_ = lineHeight;
    widths_ = minimumWidths;
    FitLines();
}

void THintLabel::FitLines() {
    const QStringList lines = Lines();
    while (widths_.size() < lines.size()) widths_.append(0);
    for (qsizetype i = 0; i < lines.size(); ++i) widths_[i] = std::max(widths_[i], LineTextWidth(lines[i]));
    resize(sizeHint());
}

QSize THintLabel::sizeHint() const {
    const QStringList lines = Lines();
    int width = 0;
    for (qsizetype i = 0; i < lines.size(); ++i)
        width = std::max(width, std::max(i < widths_.size() ? widths_[i] : 0, LineTextWidth(lines[i])));
    return {width, lineHeight_ * int(lines.size())};
}

QList<QRect> THintLabel::LineRects() const {
    QList<QRect> rects;
    const QStringList lines = Lines();
    for (qsizetype i = 0; i < lines.size(); ++i)
        rects.append(QRect(0, int(i) * lineHeight_, i < widths_.size() ? widths_[i] : width(), lineHeight_));
    return rects;
}

void THintLabel::paintEvent(QPaintEvent* /*event*/) {
    // Each line as a label of its own would paint it: background, then the
    // text left-aligned and centred in its strip.
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    const QStringList lines = Lines();
    const QList<QRect> rects = LineRects();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        painter.fillRect(rects[i], palette().brush(backgroundRole()));
        const int flags = int(QStyle::visualAlignment(layoutDirection(), alignment())) |
                          (lines[i].isRightToLeft() ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight);
        style()->drawItemText(&painter, rects[i], flags, option.palette, isEnabled(), lines[i], foregroundRole());
    }
}

}  // namespace app
