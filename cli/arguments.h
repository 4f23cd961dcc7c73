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
    std::string folder;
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
