#include "app/application.h"

#include <QLibraryInfo>
#include <QLocale>
#include <exception>

#include "platform/app_title.h"

namespace app {

namespace {
// For a failure that carries no message of its own.
constexpr const char* kUnknownFailure = "不明なエラーが発生しました";
}  // namespace

TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, argv),
      dialogs_(std::make_unique<MessageDialogs>(platform::ApplicationTitle(applicationFilePath().toStdString()))),
      errorReport_(dialogs_.get()) {
    // The interface is Japanese whatever the user's locale, so are Qt's own
    // texts (buttons, context menus). Without the translations they stay English.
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
            errorReport_->ShowError(kUnknownFailure);
        }
    } catch (...) {
        // The report itself failed; nothing is left to tell the user with.
    }
}

}  // namespace app
