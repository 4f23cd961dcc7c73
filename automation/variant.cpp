#include "automation/variant.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "automation/error.h"

namespace automation {

namespace {

// Joins the lambdas of a visit into one object with an overload for each held type.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// A number written as text: blanks around it, a sign, digits, one decimal
// point and an exponent. Anything else is not a number.
double ParseNumber(const std::string& text) {
    // These close in on the text between the blanks: for " 75 " they end at 1 and 3. Text of
    // blanks only leaves them equal, and the empty result is refused below.
    std::size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
    std::string_view s(text.data() + b, e - b);
    // from_chars accepts a leading minus but no plus.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    double value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    // The comparison with `end` refuses trailing characters, and isfinite refuses "inf" and "nan",
    // which from_chars accepts.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value))
        throw Error::TypeMismatch();
    return value;
}

std::int32_t RoundToInt(double v) {
    const double r = std::nearbyint(v);  // the default rounding mode is half to even
    // The negated form also catches NaN, which fails every comparison. The check has to precede
    // the cast, which is undefined out of range, and uses the rounded value: 2147483647.4 passes,
    // 2147483647.5 does not.
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) throw Error(ErrorCode::Failed, "オーバーフローしました。");
    return static_cast<std::int32_t>(r);
}

}  // namespace

double Variant::ToDouble() const {
    return std::visit(Overloaded{
                          [](std::monostate) { return 0.0; },
                          [](bool b) { return b ? -1.0 : 0.0; },
                          [](std::int32_t i) { return static_cast<double>(i); },
                          [](double d) { return d; },
                          [](const std::string& s) { return ParseNumber(s); },
                          [](const DispatchPtr&) -> double { throw Error::TypeMismatch(); },
                      },
                      value_);
}

std::int32_t Variant::ToInt() const {
    if (auto i = std::get_if<std::int32_t>(&value_)) return *i;
    return RoundToInt(ToDouble());
}

bool Variant::ToBool() const {
    if (auto b = std::get_if<bool>(&value_)) return *b;
    if (auto s = std::get_if<std::string>(&value_)) {
        if (*s == "True" || *s == "true" || *s == "TRUE") return true;
        if (*s == "False" || *s == "false" || *s == "FALSE") return false;
    }
    // Any other text must be a number: "0" is false, "2" is true, and "yes" raises TypeMismatch.
    return ToDouble() != 0.0;
}

std::string Variant::ToString() const {
    return std::visit(Overloaded{
                          [](std::monostate) { return std::string(); },
                          [](bool b) { return std::string(b ? "True" : "False"); },
                          [](std::int32_t i) { return std::to_string(i); },
                          [](double d) {
                              char buf[32];
                              // Fifteen significant digits hide binary rounding, so 0.1 + 0.2
                              // gives 0.3. The longest result, with sign and exponent, fits the
                              // buffer.
                              std::snprintf(buf, sizeof buf, "%.15g", d);
                              return std::string(buf);
                          },
                          [](const std::string& s) { return s; },
                          [](const DispatchPtr&) -> std::string { throw Error::TypeMismatch(); },
                      },
                      value_);
}

DispatchPtr Variant::ToObject() const {
    // The second condition refuses a null reference, so callers get a pointer they can call
    // through.
    if (auto p = std::get_if<DispatchPtr>(&value_); p && *p) return *p;
    throw Error::TypeMismatch();
}

// The quotes tell the text "7" from the integer 7 in logs and test traces.
std::string Variant::Describe() const {
    return std::visit(Overloaded{
                          [](std::monostate) { return std::string("empty"); },
                          [](bool b) { return std::string(b ? "true" : "false"); },
                          [](std::int32_t i) { return std::to_string(i); },
                          [this](double) { return ToString(); },
                          [](const std::string& s) { return "\"" + s + "\""; },
                          [](const DispatchPtr&) { return std::string("object"); },
                      },
                      value_);
}

}  // namespace automation
