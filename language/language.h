#pragma once
// Which language the program speaks: the Japanese it was written in, or
// English where the user's system is not Japanese. Chosen once at start-up
// by each program's entry and passed on from there; nothing here keeps it.
#include <cstdint>
#include <functional>

namespace language {

enum class Language { Japanese, English };

// Looks up an environment variable; null when it is not set.
using Environment = std::function<const char*(const char*)>;

// TIDYBOOK_LANG=ja|en decides when set to one of those; otherwise the first
// of LC_ALL, LC_MESSAGES and LANG that is set and not empty, as the C library
// reads them: Japanese for "ja" and "ja_*" (any encoding), English for every
// other value, "C" and "POSIX" included, and when none is set.
Language LanguageFromEnvironment(const Environment& environment);

// TIDYBOOK_LANG as above, else Windows' UI language (a LANGID): Japanese when
// its primary language is Japanese.
Language LanguageFromUiLanguage(const Environment& environment, std::uint16_t uiLanguage);

// The choice for this process: on Windows the user's UI language, elsewhere
// the locale variables.
Language SystemLanguage();

}  // namespace language
