#include "about/help_window.h"

#include "about/creation_event.h"
#include "about/help_text.h"
#include "platform/paths.h"
#include "ui_help_window.h"

#include "a11y/contrast.h"
#include "a11y/text_scale.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QStyle>
#include <QWindow>
#include <algorithm>

namespace {
constexpr const char* kWindowName = QT_TRANSLATE_NOOP("TfrmHelp", "ヘルプ");
constexpr const char* kGuideName = QT_TRANSLATE_NOOP("TfrmHelp", "使い方");
}  // namespace

TfrmHelp::TfrmHelp(QWidget* owner, std::function<int()> mainTop)
    : QDialog(owner), ui_(std::make_unique<Ui::TfrmHelp>()), mainTop_(std::move(mainTop)) {
    ui_->setupUi(this);
    // Sizeable border with the title bar's usual buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    // Its designed place; the activation that follows every showing moves it.
    move(0, 0);
    ui_->BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    // The close button is first in the tab order: the focus starts there.
    // (With only two tab stops the cycle is the same either way; uic's
    // setTabOrder cannot move the first-created text box behind the button.)
    ui_->BitBtn1->setFocus();
    ui_->RichEditHelp->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);

    ui_->RichEditHelp->setPlainText(about::HelpText());
    // A caret that the arrow keys move, so that a screen reader can read
    // the guide line by line; the text stays read-only.
    ui_->RichEditHelp->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setAccessibleName(tr(kWindowName));
    ui_->RichEditHelp->setAccessibleName(tr(kGuideName));
    KeepReadable();
    // Grown with the desktop's text, but no wider than the work area; every
    // showing keeps its height inside it.
    a11y::ScaleForm(this, a11y::TextScale(QApplication::font()));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        constexpr int kSideBorders = 16;  // the most a frame's sides add
        resize(std::min(width(), screen->availableGeometry().width() - kSideBorders), height());
    }

    connect(ui_->BitBtn1, &QPushButton::clicked, this, &QWidget::close);
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focus) {
        if (focus && focus != windowHandle()) awayFromProgram_ = false;
    });

    QEvent creation(about::CreationEventType());
    QCoreApplication::sendEvent(this, &creation);
}

TfrmHelp::~TfrmHelp() = default;

void TfrmHelp::Show() {
    awayFromProgram_ = false;
    show();
    raise();
    activateWindow();
}

bool TfrmHelp::event(QEvent* e) {
    if (e->type() == about::CreationEventType()) {
        FormCreate();
        return true;
    }
    return QDialog::event(e);
}

void TfrmHelp::FormCreate() {
    // The caption is the executable's file name, extension included.
    const QString exe = QCoreApplication::applicationFilePath();
    setWindowTitle(QString::fromStdString(platform::ExtractFileName(exe.toStdString())));
}

void TfrmHelp::changeEvent(QEvent* e) {
    // FormActivate runs when this becomes the program's active window: not
    // when the user only comes back from another application to it.
    if (e->type() == QEvent::ActivationChange) {
        if (!isActiveWindow()) {
            awayFromProgram_ = QGuiApplication::focusWindow() == nullptr;
        } else {
            if (!awayFromProgram_) FormActivate();
            awayFromProgram_ = false;
        }
    }
    QDialog::changeEvent(e);
}

void TfrmHelp::hideEvent(QHideEvent* e) {
    awayFromProgram_ = false;
    QDialog::hideEvent(e);
}

void TfrmHelp::FormActivate() {
    // Centred across the primary display whichever display holds the main
    // window; C++ division truncates toward zero, so a window 7 pixels wider
    // than the display stands at -3. Nothing is clamped.
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary) return;
    const int left = (primary->geometry().width() - frameGeometry().width()) / 2;
    const QPoint place(left, mainTop_());
    // A window taller than the room below its top gives up height, so that
    // its close button stays on the screen.
    const QRect area = primary->availableGeometry();
    const int frame = frameGeometry().height() - height();
    const int room = area.bottom() + 1 - std::max(place.y(), area.top()) - frame;
    if (room < height() && room >= minimumSizeHint().height()) resize(width(), room);
    // Through the frame position, so that no platform nudges a window whose
    // frame reaches past the display's top or left edge.
    if (QWindow* window = windowHandle())
        window->setFramePosition(place);
    else
        move(place);
}

void TfrmHelp::KeepReadable() {
    // The guide's cream background is the design's; where the palette's
    // text would not read on it (a high-contrast theme), the palette's own
    // colours stay.
    static const QColor cream(255, 251, 240);
    const QPalette system = QApplication::palette(this);
    if (a11y::ContrastRatio(system.color(QPalette::Text), cream) >= a11y::kTextContrast &&
        a11y::ContrastRatio(system.color(QPalette::ButtonText), cream) >= a11y::kTextContrast)
        return;
    ui_->RichEditHelp->setPalette(system);
    ui_->PanelBottom->setPalette(system);
}

void TfrmHelp::keyPressEvent(QKeyEvent* e) {
    // The close button is neither the cancel button nor the default one:
    // Escape does nothing, and Enter only clicks the button when it has the
    // focus (the button takes that key itself before it gets here).
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}
