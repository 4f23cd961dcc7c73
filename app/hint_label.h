#pragma once
// The hint beside the list: one sentence, so that a screen reader reads it
// as one text, shown as the design has it on two lines, each on its own
// strip of background as wide as the line (or as its designed width).
#include <QLabel>
#include <QList>

namespace app {

class THintLabel : public QLabel {
    Q_OBJECT
public:
    explicit THintLabel(QWidget* parent = nullptr);

    // The lines are the text's, split at its line breaks; each strip is
    // `lineHeight` high and at least as wide as given.
    void SetLineLayout(int lineHeight, const QList<int>& minimumWidths);
    // Strips as wide as their lines' text needs; the label spans them all.
    void FitLines();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // Each line's strip, in the label's coordinates.
    QList<QRect> LineRects() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList Lines() const;
    int LineTextWidth(const QString& line) const;

    int lineHeight_ = 13;
    QList<int> widths_;
};

}  // namespace app
