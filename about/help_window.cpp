#include "about/help_window.h"

#include "about/creation_event.h"
#include "about/help_text.h"
#include "platform/paths.h"
#include "ui_help_window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QStyle>
#include <QWindow>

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
    // Through the frame position, so that no platform nudges a window whose
    // frame reaches past the display's top or left edge.
    if (QWindow* window = windowHandle())
        window->setFramePosition(place);
    else
        move(place);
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
