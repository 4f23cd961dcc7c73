// tidybook-batch: the batch run of the windowed program over one folder,
// driven from a command line with Excel where Windows has one, else the
// built-in workbook engine.
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "automation/registry.h"
#include "cli/arguments.h"
#include "cli/batch_command.h"
#include "cli/command_line.h"
#include "cli/password_list.h"
#include "cli/run_passwords.h"
#include "cli/terminal_password.h"
#include "cli/workbook_run.h"
#include "language/catalogue.h"
#include "listing/folder_access.h"
#include "platform/dialogs.h"
#include "servers/excel_server.h"
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include "automation/com/apartment.h"
#else
#include <unistd.h>
#endif

namespace {

bool StandardErrorIsTerminal() {
#ifdef _WIN32
    return _isatty(_fileno(stderr)) != 0;
#else
    return ::isatty(STDERR_FILENO) != 0;
#endif
}

// The run's passwords, read before anything is saved: a password file that
// cannot be used, or a prompt with no terminal behind it, is a usage error.
std::shared_ptr<cli::RunPasswords> RunPasswordsFor(const cli::Arguments& arguments, language::Language lang) {
    if (arguments.askPassword && !cli::StandardInputIsTerminal())
        throw cli::UsageError("--ask-password は標準入力が端末のときだけ使えます (パスワードは --password-file で渡せます)");
    std::vector<engine::crypto::SecretString> given;
    if (!arguments.passwordFile.empty()) given = cli::ReadPasswordList(arguments.passwordFile);
    cli::RunPasswords::Prompt prompt;
    if (arguments.askPassword) prompt = cli::ReadHiddenLine;
    return std::make_shared<cli::RunPasswords>(std::move(given), std::move(prompt), lang);
}

}  // namespace

int main(int argc, char** argv) {
    const cli::Utf8Console console;
    // Decided once; every text written from here on is in it.
    const language::Language lang = language::SystemLanguage();
    cli::Arguments arguments;
    std::shared_ptr<cli::RunPasswords> passwords;
    try {
        arguments = cli::ParseArguments(cli::Utf8Arguments(argc, argv));
        if (!arguments.help && !arguments.excelServer) passwords = RunPasswordsFor(arguments, lang);
    } catch (const cli::UsageError& e) {
        std::cerr << platform::ErrorReportText(language::Translate(lang, e.what())) << "\n"
                  << language::Translate(lang, "使い方は tidybook-batch --help で表示できます。") << "\n";
        return cli::kBadUsage;
    }
    if (arguments.help) {
        std::cout << language::Translate(lang, cli::HelpText());
        return cli::kSuccess;
    }

    try {
#ifdef _WIN32
        // Excel is driven from this thread for the whole run.
        automation::com::Apartment apartment;
#endif
        if (arguments.excelServer) {
            std::cout << language::Translate(lang, "Excel.Application は" +
                                                       servers::ExcelServerName(servers::CurrentExcelServer()) +
                                                       "が処理します。")
                      << "\n";
            return cli::kSuccess;
        }
        automation::Registry registry;
        servers::RegisterExcelApplication(registry, passwords);
#ifdef _WIN32
        // A list on standard input is read as it is: text mode would end it
        // at the first Ctrl+Z and mangle its NUL separators' neighbours.
        if (arguments.filesFrom == "-") _setmode(_fileno(stdin), _O_BINARY);
#endif
        // A workbook named alone is not the window's run over a folder.
        if (arguments.PlainRun() && !listing::IsExistingFile(arguments.paths.front()))
            return cli::RunBatch(arguments, registry, std::cout, std::cerr, lang);
        return cli::RunWorkbooks(arguments, registry,
                                 servers::CurrentExcelServer() == servers::ExcelServerKind::Excel,
                                 {std::cin, std::cout, std::cerr, StandardErrorIsTerminal(), lang}, passwords);
    } catch (const std::exception& e) {
        std::cerr << platform::ErrorReportText(language::Translate(lang, e.what())) << "\n";
        return cli::kFailed;
    }
}
