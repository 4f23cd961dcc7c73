// tidybook-batch: the batch run of the windowed program over one folder,
// driven from a command line with the built-in workbook engine.
#include <iostream>
#include <string>
#include <vector>

#include "automation/registry.h"
#include "cli/arguments.h"
#include "cli/batch_command.h"
#include "platform/dialogs.h"
#ifdef TIDYBOOK_HAVE_ENGINE
#include "engine/server/register.h"
#endif

int main(int argc, char** argv) {
    cli::Arguments arguments;
    try {
        arguments = cli::ParseArguments(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const cli::UsageError& e) {
        std::cerr << platform::ErrorReportText(e.what()) << "\n"
                  << "使い方は tidybook-batch --help で表示できます。\n";
        return cli::kBadUsage;
    }
    if (arguments.help) {
        std::cout << cli::HelpText();
        return cli::kSuccess;
    }

    try {
        automation::Registry servers;
#ifdef TIDYBOOK_HAVE_ENGINE
        engine::RegisterBuiltInExcel(servers);
#else
        std::cerr << "このビルドには組み込みのブックエンジンが含まれていないため、ブックを処理できません。\n";
        return cli::kFailed;
#endif
        return cli::RunBatch(arguments, servers, std::cout, std::cerr);
    } catch (const std::exception& e) {
        std::cerr << platform::ErrorReportText(e.what()) << "\n";
        return cli::kFailed;
    }
}
