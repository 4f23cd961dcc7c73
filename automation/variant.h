#pragma once
// Automation values as late-bound calls pass them: empty, Boolean, 32-bit
// integer, floating point, string (UTF-8) or an object reference.
#include <cstdint>
#include <memory>
#include <string>
#include <variant>

namespace automation {

class Dispatch;
using DispatchPtr = std::shared_ptr<Dispatch>;

class Variant {
public:
    using Value = std::variant<std::monostate, bool, std::int32_t, double, std::string, DispatchPtr>;

    Variant() = default;
    Variant(bool v) : value_(v) {}
    Variant(std::int32_t v) : value_(v) {}
    Variant(double v) : value_(v) {}
    Variant(std::string v) : value_(std::move(v)) {}
    Variant(const char* v) : value_(std::string(v)) {}
    Variant(DispatchPtr v) : value_(std::move(v)) {}

    bool IsEmpty() const { return std::holds_alternative<std::monostate>(value_); }
    bool IsObject() const { return std::holds_alternative<DispatchPtr>(value_); }
    const Value& value() const { return value_; }

    // Conversions as automation coerces values; a value that cannot be
    // converted raises automation::Error with ErrorCode::TypeMismatch.
    std::int32_t ToInt() const;     // numbers round half to even; Boolean true is -1; text is parsed
    double ToDouble() const;
    bool ToBool() const;            // numbers: non-zero; text: "True"/"False" or a number
    std::string ToString() const;
    DispatchPtr ToObject() const;   // empty or non-object: TypeMismatch

    // For logs and test output: "empty", "true", "42", "\"text\"", "object".
    std::string Describe() const;

    friend bool operator==(const Variant& a, const Variant& b) { return a.value_ == b.value_; }

private:
    Value value_;
};

}  // namespace automation
