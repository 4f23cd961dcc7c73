#pragma once
// The classes the test Excel server (tidybook_test_excel_server.exe) serves:
// the scripted "Excel.Application" and the control object through which a
// test sets up and reads the server's one scripted state. Our own
// identifiers, used only while a test registers them.
#include <windows.h>

namespace automation::com::testing {

inline constexpr const wchar_t* kExcelProgId = L"Excel.Application";
inline constexpr const wchar_t* kControlProgId = L"Tidybook.TestExcelControl";

// {9280DD1B-BB7B-4C24-8EF9-887AC7835DDA}
inline constexpr CLSID kExcelClsid = {0x9280dd1b, 0xbb7b, 0x4c24, {0x8e, 0xf9, 0x88, 0x7a, 0xc7, 0x83, 0x5d, 0xda}};
inline constexpr const wchar_t* kExcelClsidText = L"{9280DD1B-BB7B-4C24-8EF9-887AC7835DDA}";
// {C04A34F6-A604-4515-B2E3-A45349001D18}
inline constexpr CLSID kControlClsid = {0xc04a34f6, 0xa604, 0x4515, {0xb2, 0xe3, 0xa4, 0x53, 0x49, 0x00, 0x1d, 0x18}};
inline constexpr const wchar_t* kControlClsidText = L"{C04A34F6-A604-4515-B2E3-A45349001D18}";

inline constexpr const wchar_t* kServerSource = L"Tidybook test Excel server";

}  // namespace automation::com::testing
