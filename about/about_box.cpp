#include "about/about_box.h"

#include "about/creation_event.h"
#include "ui_about_box.h"

#include "a11y/text_scale.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <algorithm>

namespace {
constexpr const char* kIconName = QT_TRANSLATE_NOOP("TAboutBox", "プログラムのアイコン");
}  // namespace

TAboutBox::TAboutBox(QWidget* owner) : TAboutBox(owner, [](version::TVerResourceKey key) {
    return version::GetVersionInfo(key);
}) {}

TAboutBox::TAboutBox(QWidget* owner, VersionReader reader)
    : QDialog(owner), ui_(std::make_unique<Ui::TAboutBox>()), reader_(std::move(reader)) {
    Q_INIT_RESOURCE(about);  // the picture lives in a static library
    ui_->setupUi(this);
    // Dialog border: fixed size, a close button, no minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(298, 213);
    // Grown as a whole where the desktop's text is larger than the design's,
    // as far as the work area has room for it (title bar and borders included).
    double factor = a11y::TextScale(QApplication::font());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        factor = std::min({factor, (area.width() - 16) / 298.0, (area.height() - 40) / 213.0});
    }
    a11y::ScaleForm(this, factor);
    ui_->ProgramIcon->setAccessibleName(tr(kIconName));
    for (QLabel* label : {ui_->ProductName, ui_->Version, ui_->Copyright, ui_->Comments}) {
        label->setTextFormat(Qt::PlainText);
        label->adjustSize();
    }
    connect(ui_->OKButton, &QPushButton::clicked, this, [this] { OKButtonClick(); });

    QEvent creation(about::CreationEventType());
    QCoreApplication::sendEvent(this, &creation);
}

TAboutBox::~TAboutBox() = default;

void TAboutBox::Show() {
    show();
    raise();
    activateWindow();
}

bool TAboutBox::event(QEvent* e) {
    if (e->type() == about::CreationEventType()) {
        FormCreate();
        return true;
    }
    return QDialog::event(e);
}

void TAboutBox::FormCreate() {
    using version::TVerResourceKey;
    // The values are the version resource's; its comment is a Japanese
    // sentence and has a translation (kept in the sources for lupdate).
    [[maybe_unused]] constexpr const char* kComments = QT_TRANSLATE_NOOP("TAboutBox", "奇麗に保存しよう");
    // Each label sizes itself to its text; what passes Panel1's edge is cut off.
    const auto set = [](QLabel* label, const char* prefix, const std::string& value) {
        label->setText(QString::fromUtf8(prefix) + QCoreApplication::translate("TAboutBox", value.c_str()));
        label->adjustSize();
    };
    set(ui_->ProductName, "ProductName : ", reader_(TVerResourceKey::vrProductName));
    set(ui_->Version, "Version : ", reader_(TVerResourceKey::vrFileVersion));
    set(ui_->Copyright, "Copyright : ", reader_(TVerResourceKey::vrLegalCopyright));
    set(ui_->Comments, "Comments : ", reader_(TVerResourceKey::vrComments));
}

void TAboutBox::OKButtonClick() { close(); }

void TAboutBox::keyPressEvent(QKeyEvent* e) {
    // No cancel button: Escape does nothing (QDialog would hide the box).
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TAboutBox::showEvent(QShowEvent* e) {
    if (!placed_ && !e->spontaneous()) {
        // First showing: centred in the work area of the display that holds
        // the active window (the main window, when About is chosen).
        const QWidget* active = QApplication::activeWindow();
        QScreen* screen = active ? active->screen() : parentWidget() ? parentWidget()->screen() : nullptr;
        if (!screen) screen = QGuiApplication::primaryScreen();
        if (screen) {
            const QRect area = screen->availableGeometry();
            const QSize outer = frameGeometry().size();
            move(area.x() + (area.width() - outer.width()) / 2, area.y() + (area.height() - outer.height()) / 2);
        }
        placed_ = true;
    }
    QDialog::showEvent(e);
}
