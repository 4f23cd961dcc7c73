#pragma once
// The command line and the console in UTF-8, the program's own encoding.
// Windows hands a program its arguments in the ANSI code page and shows
// console output in the console's code page; both are bridged here.
#include <string>
#include <vector>

namespace cli {

// The arguments after the program name, in UTF-8.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

// While it lives, the console shows UTF-8 output as text (Windows; elsewhere
// nothing to do). The console's own code page comes back afterwards.
class Utf8Console {
public:
    Utf8Console();
    ~Utf8Console();
    Utf8Console(const Utf8Console&) = delete;
    Utf8Console& operator=(const Utf8Console&) = delete;

private:
    unsigned previous_ = 0;
};

}  // namespace cli
