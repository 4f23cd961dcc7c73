#include "app/application.h"

#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <exception>

#include "platform/app_title.h"

namespace app {

namespace {
// For a failure that carries no message of its own.
constexpr const char* kUnknownFailure = QT_TRANSLATE_NOOP("app::TApplication", "不明なエラーが発生しました");
}  // namespace

TApplication::TApplication(int& argc, char** argv, language::Language language)
    : QApplication(argc, argv),
      dialogs_(std::make_unique<MessageDialogs>(platform::ApplicationTitle(applicationFilePath().toStdString()),
                                                language)),
      errorReport_(dialogs_.get()) {
    if (language == language::Language::English) {
        // Qt's own texts are English already.
        const QString here = applicationDirPath();
        for (const QString& folder : {here, here + "/../share/tidybook/translations"})
            if (programTexts_.load("tidybook_en", QDir::cleanPath(folder))) {
                installTranslator(&programTexts_);
                break;
            }
        return;
    }
    // A Japanese interface has Qt's own texts (buttons, context menus) in
    // Japanese too. Without the translations they stay English.
    if (qtTexts_.load(QLocale(QLocale::Japanese, QLocale::Japan), "qtbase", "_",
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(&qtTexts_);
}

TApplication::~TApplication() = default;

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        HandleException();
        return false;
    }
}

void TApplication::HandleException() noexcept {
    try {
        try {
            throw;
        } catch (const std::exception& failure) {
            errorReport_->ShowError(failure.what());
        } catch (...) {
            errorReport_->ShowError(tr(kUnknownFailure).toStdString());
        }
    } catch (...) {
        // The report itself failed; nothing is left to tell the user with.
    }
}

}  // namespace app
