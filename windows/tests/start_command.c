/* Starts the command line given as its one argument as Explorer starts a
   verb's command or a Send To target: CreateProcess on the line as it is, no
   shell between. Waits for the program and exits with its exit code. */
#include <windows.h>

int wmain(int argc, wchar_t **argv)
{
    STARTUPINFOW startup = { sizeof startup };
    PROCESS_INFORMATION process;
    DWORD code = 1;
    if (argc != 2)
        return 125;
    if (!CreateProcessW(NULL, argv[1], NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process))
        return 126;
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &code);
    return (int)code;
}
