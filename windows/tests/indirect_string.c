/* Prints, in UTF-8, the text each argument names as the shell resolves it
   ("@C:\path\program.exe,-101": string 101 of that file in the user's
   language). The Start menu shows the installer's shortcut by such names. */
#include <windows.h>
#include <shlwapi.h>

int wmain(int argc, wchar_t **argv)
{
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    for (int i = 1; i < argc; ++i) {
        wchar_t text[1024];
        char utf8[4096];
        DWORD written;
        if (FAILED(SHLoadIndirectString(argv[i], text, 1024, NULL)))
            return 1;
        int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8 - 1, NULL, NULL);
        if (n <= 0)
            return 1;
        utf8[n - 1] = '\n';
        WriteFile(out, utf8, (DWORD)n, &written, NULL);
    }
    return 0;
}
