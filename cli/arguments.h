#pragma once
// The command line of tidybook-batch.
#include <string>
#include <vector>

#include "normalise/run_options.h"
#include "platform/error.h"

namespace cli {

struct Arguments {
    bool help = false;
    bool excelServer = false;  // say which server answers "Excel.Application"
    normalise::RunOptions options;  // defaults: the window's design selection
    std::vector<std::string> paths;  // folders and workbooks, in the order given
    bool check = false;      // apply the options in memory, save nothing, report what differs
    bool recursive = false;  // subfolders too
    std::string filesFrom;   // a list of workbooks instead of a folder; "-" = standard input
    bool nulSeparated = false;  // the list's names end with NUL, not with a line feed
    int jobs = 1;            // workbooks at once; 0 = one per core
    bool json = false;       // one JSON object per workbook on standard output
    // Passwords to open encrypted workbooks: never on the command line itself.
    std::string passwordFile;  // one password per line; "-" = standard input
    bool askPassword = false;  // ask on the terminal for a workbook no known password opens

    // Whether the run can be the window's batch run over one folder, as it
    // is: when its one path is a folder.
    bool PlainRun() const {
        return paths.size() == 1 && !check && !recursive && filesFrom.empty() && jobs == 1 && !json;
    }
};

// Bad usage: the message says what is wrong, in Japanese.
class UsageError : public platform::Error {
public:
    using platform::Error::Error;
};

// `args` excludes the program name. Options take their value as the next
// argument or after "="; "--" ends the options.
Arguments ParseArguments(const std::vector<std::string>& args);

// The text of --help.
std::string HelpText();

}  // namespace cli
