#include "listing/name_order.h"

#include <algorithm>
#include <cstdlib>
#ifdef _WIN32
#include <windows.h>
#endif

#include <mutex>

#ifndef _WIN32
#include "listing/icu_library.h"
#endif

#include "platform/error.h"
#ifdef _WIN32
#include "platform/wide_text.h"
#endif

namespace listing {

std::string EnvironmentCollationLocale() {
    std::string name;
    for (const char* var : {"LC_ALL", "LC_COLLATE", "LANG"}) {
        const char* value = std::getenv(var);
        if (value && *value) {
            name = value;
            break;
        }
    }
#ifdef _WIN32
    // Windows keeps the user's locale outside the environment.
    if (name.empty()) {
        wchar_t buffer[LOCALE_NAME_MAX_LENGTH] = {};
        if (GetUserDefaultLocaleName(buffer, LOCALE_NAME_MAX_LENGTH) > 0)
            for (const wchar_t* p = buffer; *p; ++p) name.push_back(static_cast<char>(*p));  // ASCII tag
    }
#endif
    name = name.substr(0, name.find_first_of(".@"));
    std::replace(name.begin(), name.end(), '-', '_');  // "ja-JP" -> "ja_JP"
    if (name == "C" || name == "POSIX") name.clear();
    return name;
}

#ifdef _WIN32
}  // namespace listing

// On Windows the collator is the system's: a locale name and comparison flags.
struct UCollator {
    std::wstring locale;
    DWORD flags;
};

namespace listing {
namespace {

enum Strength { kSecondary, kTertiary };

std::shared_ptr<UCollator> OpenCollator(const std::string& locale, Strength strength) {
    auto c = std::make_shared<UCollator>();
    for (char ch : locale) c->locale.push_back(ch == '_' ? L'-' : static_cast<wchar_t>(ch));  // "ja_JP" -> "ja-JP"
    // Secondary strength: letter case, width and kana type are tertiary differences.
    c->flags = strength == kSecondary ? (LINGUISTIC_IGNORECASE | NORM_IGNOREWIDTH | NORM_IGNOREKANATYPE) : 0;
    return c;
}

int Compare(const UCollator* c, std::string_view a, std::string_view b) {
    const std::wstring wa = platform::Widen(a), wb = platform::Widen(b);
    const int r = CompareStringEx(c->locale.c_str(), c->flags, wa.c_str(), static_cast<int>(wa.size()), wb.c_str(),
                                  static_cast<int>(wb.size()), nullptr, nullptr, 0);
    if (r == 0) return 0;  // undecidable here: the byte tie-break decides
    return r == CSTR_LESS_THAN ? -1 : r == CSTR_GREATER_THAN ? 1 : 0;
}

}  // namespace
#else
namespace {

constexpr UColAttributeValue kSecondary = UCOL_SECONDARY, kTertiary = UCOL_TERTIARY;

std::shared_ptr<UCollator> OpenCollator(const std::string& locale, UColAttributeValue strength) {
    const icu::Collation& icu = icu::Functions();
    UErrorCode status = U_ZERO_ERROR;
    UCollator* c = icu.open(locale.c_str(), &status);
    if (U_FAILURE(status)) {
        // An unknown locale falls back inside ICU; a failure here means ICU's
        // data is missing.
        throw platform::Error(std::string("並べ替えの規則を読み込めません: ") + icu.errorName(status));
    }
    icu.setStrength(c, strength);
    return std::shared_ptr<UCollator>(c, [close = icu.close](UCollator* p) { close(p); });
}

int Compare(const UCollator* c, std::string_view a, std::string_view b) {
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult r = icu::Functions().strcollUTF8(c, a.data(), static_cast<int32_t>(a.size()), b.data(),
                                                            static_cast<int32_t>(b.size()), &status);
    if (U_FAILURE(status)) return 0;  // undecidable here: the byte tie-break decides
    return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

}  // namespace
#endif

// Opened at the first comparison, once for every copy of the order (a sort
// copies it): a list of one name never opens them.
struct NameOrder::Collators {
    std::string locale;
    std::once_flag opened;
    std::shared_ptr<UCollator> secondary;
    std::shared_ptr<UCollator> tertiary;

    void Open() {
        std::call_once(opened, [this] {
            secondary = OpenCollator(locale, kSecondary);
            tertiary = OpenCollator(locale, kTertiary);
        });
    }
};

NameOrder::NameOrder(const std::string& locale) : collators_(std::make_shared<Collators>()) {
    collators_->locale = locale;
}

bool NameOrder::operator()(std::string_view a, std::string_view b) const {
    collators_->Open();
    if (int r = Compare(collators_->secondary.get(), a, b)) return r < 0;
    if (int r = Compare(collators_->tertiary.get(), a, b)) return r < 0;
    return a < b;
}

}  // namespace listing
