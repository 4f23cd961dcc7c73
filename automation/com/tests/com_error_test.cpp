/*
 * Checks how a failed COM call becomes an automation Error, with a code for the caller to act on
 * and a text for the user. One table drives both ways in, a plain result through ErrorFromHResult
 * and a raised exception through ErrorFromException, with the system's texts supplied by small
 * lookup functions. The last test passes no lookup and compares the message with what the running
 * system itself returns.
 */
#include "automation/com/com_error.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace automation::com {
namespace {

// Returning nullopt, not an empty string, is how a lookup says it has no text; the message then
// falls back to our own.
std::optional<std::string> NoSystemText(long) { return std::nullopt; }
std::optional<std::string> EnglishSystemText(long hr) {
    if (hr == DISP_E_UNKNOWNNAME) return "Unknown name.";
    if (hr == E_FAIL) return "Operation failed.";
    return std::nullopt;
}

// Code and text are settled separately: DISP_E_BADINDEX stays IndexOutOfRange even when the
// message is the server's "Subscript out of range".
TEST(ComError, CodesAndTexts) {
    struct Case {
        const char* what;
        long hr;  // the call's result, or the exception's scode
        bool exception;
        // Used only for exceptions. With hr 0, 1004 (hex 3EC) is added to 800A0000 and gives
        // 800A03EC; when both are 0 the text shows 80020009, DISP_E_EXCEPTION.
        unsigned short wCode;
        // The member, or the class identifier in the class rows. It appears in parentheses only
        // after unknown-name and class texts, so "Item" is absent from the bad index message.
        const char* name;
        const char* description;
        // Chosen per row, so the expected texts don't depend on the language of the machine
        // running the test.
        SystemTextLookup system;
        ErrorCode code;
        // A std::string, so the comparison with what() is by content and not by pointer.
        std::string message;
    } cases[] = {
        // Our own texts where the system has none (as under Wine).
        {"unknown name", DISP_E_UNKNOWNNAME, false, 0, "Foo", "", NoSystemText, ErrorCode::UnknownName,
         "不明な名前です。 (Foo)"},
        {"member not found", DISP_E_MEMBERNOTFOUND, false, 0, "Bar", "", NoSystemText, ErrorCode::UnknownName,
         "不明な名前です。 (Bar)"},
        {"bad index", DISP_E_BADINDEX, false, 0, "Item", "", NoSystemText, ErrorCode::IndexOutOfRange,
         "インデックスが有効範囲にありません。"},
        {"bad index raised as an exception", DISP_E_BADINDEX, true, 0, "Item", "", NoSystemText,
         ErrorCode::IndexOutOfRange, "インデックスが有効範囲にありません。"},
        {"type mismatch", DISP_E_TYPEMISMATCH, false, 0, "Zoom", "", NoSystemText, ErrorCode::TypeMismatch,
         "型が一致しません。"},
        {"bad argument count", DISP_E_BADPARAMCOUNT, false, 0, "Open", "", NoSystemText,
         ErrorCode::BadArgumentCount, "引数の数が無効です。"},
        {"argument not optional", DISP_E_PARAMNOTOPTIONAL, false, 0, "Open", "", NoSystemText,
         ErrorCode::BadArgumentCount, "引数の数が無効です。"},
        {"unknown class string", CO_E_CLASSSTRING, false, 0, "Excel.Application", "", NoSystemText,
         ErrorCode::ClassNotRegistered, "無効なクラス文字列です (Excel.Application)"},
        {"class not registered", REGDB_E_CLASSNOTREG, false, 0, "Excel.Application", "", NoSystemText,
         ErrorCode::ClassNotRegistered, "クラスが登録されていません (Excel.Application)"},
        // The built-in engine's password answers, as our servers raise them.
        {"password refused", kPasswordRefusedScode, true, 0, "Open", "ブック「a.xlsx」を開けません: パスワードが違います",
         NoSystemText, ErrorCode::PasswordRefused, "ブック「a.xlsx」を開けません: パスワードが違います"},
        {"stopped at the password prompt", kCancelledScode, true, 0, "Open", "x", NoSystemText, ErrorCode::Cancelled,
         "x"},
        {"another failure", E_FAIL, false, 0, "Save", "", NoSystemText, ErrorCode::Failed, "OLE エラー 80004005"},
        {"an exception without code or text", 0, true, 0, "Save", "", NoSystemText, ErrorCode::Failed,
         "OLE エラー 80020009"},
        {"an application error number", 0, true, 1004, "Save", "", NoSystemText, ErrorCode::Failed,
         "OLE エラー 800A03EC"},
        // The system's text before ours; it does not name the member.
        {"system text", E_FAIL, false, 0, "Save", "", EnglishSystemText, ErrorCode::Failed, "Operation failed."},
        {"system text for an unknown name", DISP_E_UNKNOWNNAME, false, 0, "Foo", "", EnglishSystemText,
         ErrorCode::UnknownName, "Unknown name. (Foo)"},
        // The server's description before everything.
        {"the server's text", static_cast<long>(0x800A03EC), true, 0, "Open", "'x.xls' が見つかりません。",
         EnglishSystemText, ErrorCode::Failed, "'x.xls' が見つかりません。"},
        {"the server's text for a bad index", DISP_E_BADINDEX, true, 0, "Item", "Subscript out of range",
         EnglishSystemText, ErrorCode::IndexOutOfRange, "Subscript out of range"},
        {"the server's text on a plain result", DISP_E_UNKNOWNNAME, false, 0, "Foo", "No such thing",
         EnglishSystemText, ErrorCode::UnknownName, "No such thing"},
    };
    for (const Case& c : cases) {
        // All rows fail at the same source lines; the trace tells which row it was.
        SCOPED_TRACE(c.what);
        const Error e = c.exception ? ErrorFromException(c.hr, c.wCode, c.name, c.description, c.system)
                                    : ErrorFromHResult(c.hr, c.name, c.description, c.system);
        EXPECT_EQ(e.code(), c.code);
        EXPECT_EQ(e.what(), c.message);
    }
}

TEST(ComError, TheSystemsTextWithoutItsLineBreak) {
    // Error 2 wrapped as an HRESULT, 0x80070002.
    const long fileNotFound = static_cast<long>(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    const std::optional<std::string> text = SystemErrorText(fileNotFound);
    ASSERT_TRUE(text);
    // Must stop the test here, since back() on an empty string is undefined.
    ASSERT_FALSE(text->empty());
    // Windows ends its message texts with "\r\n", so both characters have to be gone.
    EXPECT_NE(text->back(), '\n');
    EXPECT_NE(text->back(), '\r');
    EXPECT_EQ(ErrorFromHResult(fileNotFound, "Open").what(), *text);
    EXPECT_EQ(ErrorFromHResult(fileNotFound, "Open").code(), ErrorCode::Failed);
}

}  // namespace
}  // namespace automation::com
