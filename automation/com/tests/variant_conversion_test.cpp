/*
 * Checks the conversion between VARIANTs and automation values in both directions, using tables of
 * cases. For incoming values, a row fills a VARIANT by hand, tag first and then the matching union
 * member, and the loop passes it to FromComVariant and expects either a given value or
 * TypeMismatch. For outgoing values, ToComVariant fills the VARIANT, the test looks at the tag,
 * and FromComVariant reads it back, so that test relies on the two functions agreeing.
 */
#include "automation/com/variant_conversion.h"

#include <gtest/gtest.h>

#include <functional>

#include "automation/com/com_ptr.h"
#include "automation/error.h"

namespace automation::com {
namespace {

TEST(VariantConversion, ResultsOfEveryAcceptedType) {
    // Both locals must outlive the loop below: the by-reference rows put their addresses into the
    // VARIANT, and the lambdas capture them by reference.
    LONG referenced = 41;
    BSTR referencedText = SysAllocString(L"参照");
    struct Case {
        const char* what;
        std::function<void(VARIANT&)> fill;
        Variant expected;
    } cases[] = {
        {"empty", [](VARIANT& v) { V_VT(&v) = VT_EMPTY; }, Variant()},
        {"true", [](VARIANT& v) { V_VT(&v) = VT_BOOL; V_BOOL(&v) = VARIANT_TRUE; }, Variant(true)},
        {"false", [](VARIANT& v) { V_VT(&v) = VT_BOOL; V_BOOL(&v) = VARIANT_FALSE; }, Variant(false)},
        {"i1", [](VARIANT& v) { V_VT(&v) = VT_I1; V_I1(&v) = static_cast<CHAR>(-5); }, Variant(-5)},
        {"ui1", [](VARIANT& v) { V_VT(&v) = VT_UI1; V_UI1(&v) = 200; }, Variant(200)},
        {"i2", [](VARIANT& v) { V_VT(&v) = VT_I2; V_I2(&v) = -32768; }, Variant(-32768)},
        {"ui2", [](VARIANT& v) { V_VT(&v) = VT_UI2; V_UI2(&v) = 65535; }, Variant(65535)},
        {"i4", [](VARIANT& v) { V_VT(&v) = VT_I4; V_I4(&v) = -2147483647 - 1; }, Variant(-2147483647 - 1)},
        {"int", [](VARIANT& v) { V_VT(&v) = VT_INT; V_INT(&v) = 7; }, Variant(7)},
        {"ui4 in range", [](VARIANT& v) { V_VT(&v) = VT_UI4; V_UI4(&v) = 2147483647u; }, Variant(2147483647)},
        {"uint in range", [](VARIANT& v) { V_VT(&v) = VT_UINT; V_UINT(&v) = 3u; }, Variant(3)},
        {"r4", [](VARIANT& v) { V_VT(&v) = VT_R4; V_R4(&v) = 0.5f; }, Variant(0.5)},
        {"r8", [](VARIANT& v) { V_VT(&v) = VT_R8; V_R8(&v) = 85.25; }, Variant(85.25)},
        {"bstr", [](VARIANT& v) { V_VT(&v) = VT_BSTR; V_BSTR(&v) = SysAllocString(L"Sheet1 売上"); },
         Variant("Sheet1 売上")},
        {"null bstr", [](VARIANT& v) { V_VT(&v) = VT_BSTR; V_BSTR(&v) = nullptr; }, Variant("")},
        {"null dispatch", [](VARIANT& v) { V_VT(&v) = VT_DISPATCH; V_DISPATCH(&v) = nullptr; },
         Variant(DispatchPtr())},
        {"null unknown", [](VARIANT& v) { V_VT(&v) = VT_UNKNOWN; V_UNKNOWN(&v) = nullptr; },
         Variant(DispatchPtr())},
        // References belong to the caller: not freed by the VARIANT.
        {"by reference i4", [&](VARIANT& v) { V_VT(&v) = VT_BYREF | VT_I4; V_I4REF(&v) = &referenced; }, Variant(41)},
        {"by reference bstr",
         [&](VARIANT& v) { V_VT(&v) = VT_BYREF | VT_BSTR; V_BSTRREF(&v) = &referencedText; }, Variant("参照")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new holder for each row, so that no row starts with the tag or contents of the one
        // before.
        VariantHolder in;
        c.fill(in.v);
        EXPECT_EQ(FromComVariant(in.v), c.expected);
    }
    // The VARIANT only borrowed this string, so the test frees it, and only after the last row has
    // read it.
    SysFreeString(referencedText);
}

// The first row is one past the limit: 2147483648 is the smallest VT_UI4 that does not fit an
// int32, while 2147483647 converts in the test above.
TEST(VariantConversion, ResultsWeCannotUseAreTypeMismatches) {
    struct Case {
        const char* what;
        std::function<void(VARIANT&)> fill;
    } cases[] = {
        {"ui4 beyond int32", [](VARIANT& v) { V_VT(&v) = VT_UI4; V_UI4(&v) = 2147483648u; }},
        {"date", [](VARIANT& v) { V_VT(&v) = VT_DATE; V_DATE(&v) = 45000.0; }},
        {"null", [](VARIANT& v) { V_VT(&v) = VT_NULL; }},
        {"error value", [](VARIANT& v) { V_VT(&v) = VT_ERROR; V_ERROR(&v) = DISP_E_PARAMNOTFOUND; }},
        {"array", [](VARIANT& v) {
             // The tag combines VT_ARRAY with the element type, so it equals no case label in
             // FromComVariant and falls to the default branch.
             V_VT(&v) = VT_ARRAY | VT_VARIANT;
             V_ARRAY(&v) = SafeArrayCreateVector(VT_VARIANT, 0, 2);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VariantHolder in;
        c.fill(in.v);
        try {
            FromComVariant(in.v);
            // Reached only when nothing was thrown. ADD_FAILURE lets the loop go on to the
            // remaining rows, where FAIL would leave the test.
            ADD_FAILURE() << "converted";
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), ErrorCode::TypeMismatch);
        }
    }
}

TEST(VariantConversion, ArgumentsOfEveryKind) {
    struct Case {
        Variant value;
        VARTYPE type;
    } cases[] = {
        {Variant(), VT_EMPTY}, {Variant(true), VT_BOOL},    {Variant(-3), VT_I4},
        {Variant(1.5), VT_R8}, {Variant("名前"), VT_BSTR}, {Variant(DispatchPtr()), VT_DISPATCH},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.Describe());
        VariantHolder out;
        ToComVariant(c.value, out.v);
        // The round trip alone would not notice a wrong tag: -3 sent as VT_I2 would also come back
        // as -3.
        EXPECT_EQ(V_VT(&out.v), c.type);
        EXPECT_EQ(FromComVariant(out.v), c.value);
    }
    VariantHolder boolean;
    ToComVariant(Variant(true), boolean.v);
    EXPECT_EQ(V_BOOL(&boolean.v), VARIANT_TRUE);  // -1, as servers test it
    VariantHolder text;
    // The bytes E3 81 82 are one character in UTF-8, so these four bytes become two UTF-16 units,
    // which is what SysStringLen counts.
    ToComVariant(Variant("a\xE3\x81\x82"), text.v);
    EXPECT_EQ(SysStringLen(V_BSTR(&text.v)), 2u);
}

}  // namespace
}  // namespace automation::com
