#include "app/password_dialog.h"

#include <QPushButton>

#include "engine/crypto/secret.h"
#include "platform/paths.h"

namespace app {

using engine::passwords::Answer;

namespace {
constexpr const char* kAskText = QT_TRANSLATE_NOOP(
    "app::TPasswordDialog", "ブック「%1」にはパスワードが設定されています。\n開くためのパスワードを入力してください。");
constexpr const char* kCaption = QT_TRANSLATE_NOOP("app::TPasswordDialog", "パスワード - %1");
constexpr const char* kPasswordName = QT_TRANSLATE_NOOP("app::TPasswordDialog", "パスワード");
}  // namespace

TPasswordDialog::TPasswordDialog(QWidget* parent, const QString& title, const std::filesystem::path& workbook,
                                 bool wrongBefore)
    : QDialog(parent) {
    setupUi(this);
    // Its own caption beside the progress dialog's, which is the program's title.
    setWindowTitle(tr(kCaption).arg(title));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // Window managers (and the display tests) tell it from the progress
    // dialog, which has the same caption, by its role.
    setWindowRole(QStringLiteral("password"));
    lblBook->setText(tr(kAskText).arg(QString::fromStdString(platform::Utf8FromPath(workbook.filename()))));
    // A screen reader names the dialog and its box, and reads which workbook it is about.
    setAccessibleName(tr(kPasswordName));
    EditPassword->setAccessibleName(tr(kPasswordName));
    EditPassword->setAccessibleDescription(lblBook->text());
    lblWrong->setVisible(wrongBefore);
    BtnOk->setEnabled(false);
    for (QPushButton* button : {BtnOk, BtnSkip, BtnStop}) button->setAutoDefault(false);
    BtnOk->setDefault(true);
    connect(EditPassword, &QLineEdit::textChanged, this, [this](const QString& text) { BtnOk->setEnabled(!text.isEmpty()); });
    connect(BtnOk, &QPushButton::clicked, this, [this] {
        answer_ = Answer::Kind::Password;
        accept();
    });
    connect(BtnSkip, &QPushButton::clicked, this, [this] {
        answer_ = Answer::Kind::Skip;
        reject();
    });
    connect(BtnStop, &QPushButton::clicked, this, [this] {
        answer_ = Answer::Kind::Stop;
        reject();
    });
    EditPassword->setFocus();
}

TPasswordDialog::~TPasswordDialog() { ClearBox(); }

void TPasswordDialog::ClearBox() {
    // The text is shared with the box until the box lets go of it: then this
    // copy is the only one, and filling it overwrites the typed characters in
    // place. (The line edit's own undo steps are out of reach.)
    QString typed = EditPassword->text();
    EditPassword->clear();
    if (!typed.isEmpty()) typed.fill(QChar(u'\0'));
}

Answer TPasswordDialog::Ask() {
    answer_ = Answer::Kind::Skip;  // Escape, the close button
    exec();
    Answer answer{answer_, {}};
    if (answer_ == Answer::Kind::Password) {
        QByteArray utf8 = EditPassword->text().toUtf8();
        answer.password = engine::crypto::SecretString(utf8.constData(), static_cast<std::size_t>(utf8.size()));
        engine::crypto::Wipe(utf8.data(), static_cast<std::size_t>(utf8.size()));
    }
    ClearBox();
    return answer;
}

}  // namespace app
