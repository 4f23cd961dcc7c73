#pragma once
// The English of the core's and tidybook-batch's texts, keyed by their
// Japanese. The engine and the batch run keep raising and returning their
// messages in Japanese; what reaches the user passes through Translate on
// its way out (message boxes, the console), so no part of the core needs to
// know the language.
//
// Keys and translations carry placeholders %1 to %9 for the parts a message
// is built from (file names, numbers, a reason that is itself a message).
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "language/language.h"

namespace language {

struct Entry {
    std::string_view japanese;
    std::string_view english;
    // The placeholders whose value is itself a text of the catalogue (a
    // reason, a view's name) and is translated in turn, as digits: "2".
    // The others (names, numbers) stay as they are.
    std::string_view nested = {};
};

// Every entry, for the tests.
std::span<const Entry> Entries();

// `text` in `language`: Japanese as it is. English: the entry equal to the
// whole text; else, for a text of several lines, each line (its indent kept)
// on its own; else the entry whose pattern the text fits, its placeholders
// filled from the text. A text no entry fits is returned unchanged.
std::string Translate(Language language, std::string_view text);

// `pattern` (a key of the catalogue) in `language`, its placeholders %1...
// replaced by `arguments` in order, as they are.
std::string Format(Language language, std::string_view pattern, const std::vector<std::string>& arguments);

// The placeholders of a text, in ascending order ("%2 %1 %2" gives 1, 2, 2).
std::vector<int> Placeholders(std::string_view text);

}  // namespace language
