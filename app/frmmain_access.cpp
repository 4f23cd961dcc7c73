// The main window for everyone: its design grown with the desktop's text
// and kept inside the screen's work area, and what a screen reader is told
// of its controls, with the keys that lead to them.
#include <QApplication>
#include <QKeySequence>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <algorithm>

#include "a11y/text_scale.h"
#include "app/centring.h"
#include "app/frmmain.h"

namespace app {

namespace {

constexpr const char* kZoomRange = QT_TRANSLATE_NOOP("app::TfrmMain", "倍率 10～400（％）");
constexpr const char* kShortcutTip = QT_TRANSLATE_NOOP("app::TfrmMain", "ショートカット: %1");

// The hint's designed lines: their height and widths.
constexpr int kHintLineHeight = 13;
constexpr int kHintLineWidths[] = {358, 185};
// What a title bar and borders add round the client area and the menu, at
// most, on the systems the program runs on (before the window exists, its
// frame is not known).
constexpr int kFrameWidth = 16;
constexpr int kFrameHeight = 40;
// The list keeps a few rows however small the screen.
constexpr int kMinimumListRows = 4;

QString KeyText(const QKeySequence& key) { return key.toString(QKeySequence::NativeText); }

// A control that keeps its caption gets its key beside it: the key itself,
// told to assistive technology as its key binding, and a tool tip.
void GiveKey(QAbstractButton* button, const QKeySequence& key) {
    button->setShortcut(key);
    button->setToolTip(QCoreApplication::translate("app::TfrmMain", kShortcutTip).arg(KeyText(key)));
}

// A box named by its label. Qt takes a box's key binding from its label's
// mnemonic, which would change the caption; an invisible twin of the label
// carries it instead, and a shortcut of the window does the work.
void LabelBox(QWidget* window, QLabel* label, QWidget* box, Qt::Key key) {
    label->setBuddy(box);
    box->setAccessibleName(label->text());
    auto* twin = new QLabel(label->text() + QStringLiteral("(&") + QChar(key) + QLatin1Char(')'), label->parentWidget());
    twin->setObjectName(label->objectName() + QStringLiteral("Key"));
    twin->hide();
    twin->setBuddy(box);
    twin->stackUnder(label);  // found first, so its mnemonic is the box's
    const QKeySequence sequence(Qt::ALT | key);
    auto* shortcut = new QShortcut(sequence, window);
    QObject::connect(shortcut, &QShortcut::activated, box, [box] { box->setFocus(Qt::ShortcutFocusReason); });
    // Said as the description too: a list's accessible interface in Qt has
    // no key binding of its own.
    const QString tip = QCoreApplication::translate("app::TfrmMain", kShortcutTip).arg(KeyText(sequence));
    box->setToolTip(tip);
    box->setAccessibleDescription(tip);
}

}  // namespace

void TfrmMain::FitToDesktop() {
    const double factor = a11y::TextScale(QApplication::font());
    a11y::ScaleForm(this, factor);
    const auto scaled = [factor](int length) { return a11y::Scaled(length, factor); };

    // Labels size themselves to their text: the designed widths assume
    // Tahoma, and the Japanese fallback font is wider. The designed heights
    // stay, so the hint's two lines keep their places.
    for (QLabel* label : {lblFileDir, lblFile})
        label->resize(std::max(label->width(), label->sizeHint().width()), label->height());
    lblMsg1->setBackgroundRole(QPalette::ToolTipBase);
    lblMsg1->setForegroundRole(QPalette::ToolTipText);
    lblMsg1->SetLineLayout(scaled(kHintLineHeight), {scaled(kHintLineWidths[0]), scaled(kHintLineWidths[1])});
    FileListBoxExe->SetItemHeight(scaled(TFileListBox::kItemHeight));
    // Option buttons as wide as their text (one of the design's is 2 pixels
    // short in the Japanese fallback font; grown text may want more).
    for (QRadioButton* button : ClientArea->findChildren<QRadioButton*>())
        button->resize(std::max(button->width(), button->sizeHint().width()), button->height());

    // Into the work area: the list gives up height first, down to a few
    // rows; what still does not fit scrolls.
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const int menu = MainMenu1->sizeHint().height();
    const int over = ClientArea->height() + menu + kFrameHeight - area.height();
    if (over > 0) {
        const int minimum = kMinimumListRows * FileListBoxExe->ItemHeight() + 2 * FileListBoxExe->frameWidth();
        const int cut = std::min(over, std::max(0, FileListBoxExe->height() - minimum));
        FileListBoxExe->resize(FileListBoxExe->width(), FileListBoxExe->height() - cut);
        PanelClient->resize(PanelClient->width(), PanelClient->height() - cut);
        PanelBottom->move(PanelBottom->x(), PanelBottom->y() - cut);
        ClientArea->setFixedSize(ClientArea->width(), ClientArea->height() - cut);
    }
    const QSize room(area.width() - kFrameWidth, area.height() - menu - kFrameHeight);
    if (ClientArea->width() > room.width() || ClientArea->height() > room.height()) {
        auto* scroll = new QScrollArea(this);
        scroll->setObjectName(QStringLiteral("ClientScroll"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidget(takeCentralWidget());
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll);
        scroll->setFixedSize(std::min(ClientArea->width() + bar, room.width()),
                             std::min(ClientArea->height() + bar, room.height()));
        setCentralWidget(scroll);
    }
}

void TfrmMain::KeepInsideWorkArea() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    // Before the window is first shown its frame is not known yet: the most
    // a title bar and borders add in height stands in for it (the side
    // borders' few pixels move nothing on a screen the window is designed for).
    QSize outer = frameGeometry().size();
    if (outer == size()) outer.rheight() += kFrameHeight;
    move(KeptInside(pos(), outer, screen->availableGeometry()));
}

void TfrmMain::SetUpAccess() {
    LabelBox(this, lblFileDir, EditFileDir, Qt::Key_D);
    LabelBox(this, lblFile, FileListBoxExe, Qt::Key_L);
    GiveKey(BtnFileDir, QKeySequence(Qt::ALT | Qt::Key_O));
    GiveKey(BtnFile, QKeySequence(Qt::ALT | Qt::Key_U));
    GiveKey(BitBtn1, QKeySequence(Qt::ALT | Qt::Key_R));

    // The zoom box belongs to 指定する and takes only 10 to 400.
    EditZoom->setAccessibleName(RadioButtonZoom3->text());
    EditZoom->setAccessibleDescription(tr(kZoomRange));

    // A reader walks a group's controls in their order in the group, which
    // is their tab order (they do not overlap, so nothing looks different).
    for (QWidget* control : QList<QWidget*>{RadioButtonZoom1, RadioButtonZoom2, RadioButtonZoom3, EditZoom})
        control->raise();
}

}  // namespace app
