/*
 * Chooses between Japanese and English from environment variables or, on Windows, the user's UI
 * language. Both choosing functions first let Override settle the matter and go on to their own
 * source only when it declines. The environment comes in as a function, so the choice can be run
 * against made-up variables; SystemLanguage supplies the real one. No state is kept between calls,
 * so each call reads its sources afresh.
 */
#include "language/language.h"

#include <cstdlib>
#include <string_view>
#ifdef _WIN32
#include <windows.h>
#endif

namespace language {

namespace {

// Treats an empty variable like an unset one, so an empty LC_ALL does not hide a filled LANG. The
// pointer returned is the lookup's own, not a copy, so it has to be used while that storage is
// still valid.
const char* Value(const Environment& environment, const char* name) {
    const char* value = environment(name);
    return value && *value ? value : nullptr;
}

// True means the variable has decided. On false, chosen keeps the value the caller gave it and the
// caller must go on to its next source. The match is exact and case-sensitive: "ja" decides, while
// "JA" or "ja_JP" is passed over as if nothing were set.
bool Override(const Environment& environment, Language& chosen) {
    const char* value = Value(environment, "TIDYBOOK_LANG");
    if (!value) return false;
    const std::string_view v(value);
    if (v == "ja") chosen = Language::Japanese;
    else if (v == "en") chosen = Language::English;
    else return false;
    return true;
}

}  // namespace

Language LanguageFromEnvironment(const Environment& environment) {
    Language chosen = Language::English;
    if (Override(environment, chosen)) return chosen;
    // The order is the precedence: LC_ALL outranks LC_MESSAGES, which outranks LANG.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = Value(environment, name);
        if (!value) continue;
        // The test below checks the size before it reads v[2], so a bare "ja" never indexes past
        // its end; substr merely shortens when the value has one character.
        const std::string_view v(value);
        // "ja", "ja_JP", "ja_JP.UTF-8", "ja_JP.eucJP@..."; not "jam" or "javanese".
        const bool japanese = v.substr(0, 2) == "ja" && (v.size() == 2 || v[2] == '_' || v[2] == '.' || v[2] == '@');
        // The first non-empty variable ends the search even when it is not Japanese: LC_ALL=C with
        // LANG=ja_JP.UTF-8 gives English.
        return japanese ? Language::Japanese : Language::English;
    }
    return Language::English;
}

Language LanguageFromUiLanguage(const Environment& environment, std::uint16_t uiLanguage) {
    Language chosen = Language::English;
    if (Override(environment, chosen)) return chosen;
    constexpr std::uint16_t kPrimaryJapanese = 0x11;  // PRIMARYLANGID(LANG_JAPANESE)
    // The low ten bits of a LANGID hold the primary language and the rest the sublanguage, so the
    // mask accepts any regional variant: 0x0411 & 0x3FF is 0x11, Japanese, while 0x0409 leaves
    // 0x09, English.
    return (uiLanguage & 0x3FF) == kPrimaryJapanese ? Language::Japanese : Language::English;
}

Language SystemLanguage() {
    // The pointer from getenv belongs to the C runtime and a later change to the environment may
    // invalidate it; the functions here compare the value at once and keep only the resulting
    // Language.
    const Environment environment = [](const char* name) -> const char* { return std::getenv(name); };
#ifdef _WIN32
    // LC_ALL, LC_MESSAGES and LANG have no effect on this branch; TIDYBOOK_LANG is the only
    // variable consulted.
    return LanguageFromUiLanguage(environment, GetUserDefaultUILanguage());
#else
    return LanguageFromEnvironment(environment);
#endif
}

}  // namespace language
