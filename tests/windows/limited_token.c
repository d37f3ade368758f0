/* Runs a Windows command line without an administrator's rights, as a user whose administrator membership
 * UAC holds back until elevation: with its own token, the Administrators group kept for denying only. Wine
 * gives every process a full administrator's token, so the installer checks need this to see what an
 * unelevated user meets. Built by installer_cases.py with MinGW-w64.
 * Usage: limited_token.exe -- COMMAND LINE...; ends with the command's exit status (100 and up: its own
 * failures). */
#include <windows.h>

#include <wchar.h>

int wmain(void) {
    HANDLE own = NULL;
    HANDLE limited = NULL;
    SID_IDENTIFIER_AUTHORITY nt = {SECURITY_NT_AUTHORITY};
    PSID administrators = NULL;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ALL_ACCESS, &own) ||
        !AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0,
                                  0, &administrators))
        return 100;
    SID_AND_ATTRIBUTES deny_only = {administrators, 0};
    if (!CreateRestrictedToken(own, 0, 1, &deny_only, 0, NULL, 0, NULL, &limited))
        return 101;

    /* The command line as given after "--", quotes and all. */
    wchar_t* command = wcsstr(GetCommandLineW(), L" -- ");
    if (!command)
        return 102;
    command += 4;

    STARTUPINFOW startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started;
    if (!CreateProcessAsUserW(limited, NULL, command, NULL, NULL, FALSE, 0, NULL, NULL, &startup, &started))
        return 103;
    WaitForSingleObject(started.hProcess, INFINITE);
    DWORD status = 104;
    GetExitCodeProcess(started.hProcess, &status);
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    CloseHandle(limited);
    CloseHandle(own);
    FreeSid(administrators);
    return (int)status;
}
