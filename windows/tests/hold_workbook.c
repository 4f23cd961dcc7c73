/* Holds a workbook open as Excel does while a user has it open, for the tests:
 *   hold_workbook.exe WORKBOOK USER READY RELEASE
 * opens WORKBOOK for reading and writing, sharing reading only (others may
 * read it, not write, rename or delete it), writes the owner file
 * "~$NAME" beside it naming USER (its legacy form in the ANSI code page, then
 * its UTF-16 form at byte 55, 165 bytes in all, hidden), creates the file
 * READY, and keeps all this until the file RELEASE appears; then closes the
 * workbook and removes the owner file. Exit 0, or 1 naming what failed. */
#include <stdio.h>
#include <string.h>
#include <wchar.h>
#include <windows.h>

static int fail(const char *what) {
    fprintf(stderr, "hold_workbook: %s (error %lu)\n", what, (unsigned long)GetLastError());
    return 1;
}

int wmain(int argc, wchar_t **argv) {
    if (argc != 5) {
        fprintf(stderr, "usage: hold_workbook WORKBOOK USER READY RELEASE\n");
        return 2;
    }
    const wchar_t *workbook = argv[1], *user = argv[2];
    HANDLE held = CreateFileW(workbook, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    if (held == INVALID_HANDLE_VALUE) return fail("cannot open the workbook");

    wchar_t owner[32768];
    const wchar_t *slash = wcsrchr(workbook, L'\\');
    const size_t folder = slash ? (size_t)(slash - workbook) + 1 : 0;
    if (folder + wcslen(workbook + folder) + 3 > sizeof owner / sizeof owner[0]) return fail("path too long");
    wmemcpy(owner, workbook, folder);
    swprintf(owner + folder, sizeof owner / sizeof owner[0] - folder, L"~$%ls", workbook + folder);

    unsigned char bytes[165];
    memset(bytes, ' ', sizeof bytes);
    const size_t units = wcslen(user);
    char legacy[54];
    int n = WideCharToMultiByte(CP_ACP, 0, user, (int)units, legacy, (int)sizeof legacy - 1, NULL, NULL);
    if (n < 0) n = 0;
    bytes[0] = (unsigned char)n;
    memcpy(bytes + 1, legacy, (size_t)n);
    if (units > 54) return fail("user name too long");
    bytes[55] = (unsigned char)(units & 0xFF);
    bytes[56] = (unsigned char)(units >> 8);
    for (size_t i = 0; i < units; ++i) {
        bytes[57 + 2 * i] = (unsigned char)(user[i] & 0xFF);
        bytes[58 + 2 * i] = (unsigned char)(user[i] >> 8);
    }
    for (size_t i = 57 + 2 * units; i + 1 < sizeof bytes; i += 2) {
        bytes[i] = ' ';
        bytes[i + 1] = 0;
    }
    HANDLE file = CreateFileW(owner, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, NULL, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_HIDDEN, NULL);
    DWORD written = 0;
    if (file == INVALID_HANDLE_VALUE || !WriteFile(file, bytes, sizeof bytes, &written, NULL) ||
        written != sizeof bytes)
        return fail("cannot write the owner file");
    CloseHandle(file);

    HANDLE ready = CreateFileW(argv[3], GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (ready == INVALID_HANDLE_VALUE) return fail("cannot create the ready file");
    CloseHandle(ready);
    for (int i = 0; i < 6000 && GetFileAttributesW(argv[4]) == INVALID_FILE_ATTRIBUTES; ++i) Sleep(100);

    CloseHandle(held);
    DeleteFileW(owner);
    return 0;
}
