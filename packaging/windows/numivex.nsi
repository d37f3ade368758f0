; The Numivex installer: 64-bit, for the current user or for all users as the user chooses, with a Start-menu
; entry, an uninstaller and an entry in Windows' list of installed programs. scripts/windows/build.sh makes
; it and defines BUILD (the build's details, see build.nsh.in), FILES_IN, FILES_OUT and FILES_CHECK (the lists
; of what to install, what to remove again and what must not be in use), and SIGN (the signing command, when
; a certificate is given).
; Silent use: setup.exe /S [/CurrentUser | /AllUsers] [/D=folder] [/ALLOWDOWNGRADE]; "Uninstall Numivex.exe" /S.
; Exit status: 0 done, 1 cancelled by the user, 2 refused: a copy of Numivex runs, the copy installed in the
; other mode needs an administrator, /D names another folder than the installed copy's, or the installed
; version is newer (without /ALLOWDOWNGRADE).
Unicode true
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma
; A file that cannot be written stops the installation rather than being skipped: never two versions mixed.
AllowSkipFiles off
; The files keep no modification time (the time of the build), so that every build gives the same installer.
SetDateSave off

!include "${BUILD}"
!define PROGRAM "NumivexApp.exe"
!define UNINSTALLER "Uninstall Numivex.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Numivex"
; The program keeps its settings in the local application-data folder of each user, named after itself.
!define USER_DATA "$LOCALAPPDATA\NumivexApp"
; The named mutex the program's one-copy check holds while it runs, in the session's namespace.
!define RUNNING_MUTEX "Local\NumivexApp-"
!define SYNCHRONIZE 0x00100000
!define ERROR_ACCESS_DENIED 5
!define REFUSED 2

!ifdef SIGN
    ; Signed as they are made: the uninstaller before it is packed, the installer once it is written.
    !uninstfinalize '${SIGN} "%1" "${NAME} ${VERSION} Uninstall" "${BASE_ADDRESS}"' = 0
    !finalize '${SIGN} "%1" "${NAME} ${VERSION} Setup" "${BASE_ADDRESS}"' = 0
!endif

Name "${NAME} ${VERSION}"
OutFile "${OUTFILE}"
BrandingText "${NAME} ${VERSION}"

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR "${NAME}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME "InstallMode"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
; Choosing a mode sets the folder to that mode's default: a folder given with /D= stays.
!define MULTIUSER_INSTALLMODE_FUNCTION KeepGivenFolder
!include MultiUser.nsh
!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include WordFunc.nsh

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${FOLDER}\licence.txt"
!define MULTIUSER_PAGE_CUSTOMFUNCTION_LEAVE InstallModeLeave
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!define MUI_PAGE_CUSTOMFUNCTION_PRE DirectoryPre
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_FUNCTION RunAsSignedInUser
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "${NAME}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "${NAME} ${VERSION} Setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "${COPYRIGHT}"

; -- a running copy ------------------------------------------------------------------------------------------

; The files of a running copy can be neither replaced nor removed, and replacing some of them would leave
; two versions mixed: it has to be closed first. Any version's one-copy check holds the mutex; an installer
; elevated as another user looks for another user's name, so a program file in use (a running program's
; executable and DLLs cannot be opened for writing) tells as well. FILES_CHECK lists the files, as
; !insertmacro FILE_IN_USE "name" lines.
!macro FILE_IN_USE NAME
    ${If} $R0 == ""
    ${AndIf} ${FileExists} "$INSTDIR\${NAME}"
        ClearErrors
        FileOpen $R1 "$INSTDIR\${NAME}" a
        ${If} ${Errors}
            StrCpy $R0 "$INSTDIR\${NAME}"
        ${Else}
            FileClose $R1
        ${EndIf}
    ${EndIf}
!macroend

!macro REFUSE_WHILE_RUNNING UN
    ; Sets $R0 to what shows that a copy runs, or to "" when none does.
    Function ${UN}FindRunningCopy
        StrCpy $R0 ""
        ReadEnvStr $R1 USERNAME
        System::Call 'kernel32::OpenMutexW(i ${SYNCHRONIZE}, i 0, w "${RUNNING_MUTEX}$R1") p.R2 ?e'
        Pop $R3
        ${If} $R2 P<> 0
            System::Call 'kernel32::CloseHandle(p R2)'
            StrCpy $R0 "${RUNNING_MUTEX}$R1"
        ${ElseIf} $R3 = ${ERROR_ACCESS_DENIED}
            StrCpy $R0 "${RUNNING_MUTEX}$R1"
        ${Else}
            !include "${FILES_CHECK}"
        ${EndIf}
    FunctionEnd

    ; Asks for the running copy to be closed; silently, or when the user cancels, ends with status 2.
    Function ${UN}RefuseWhileRunning
        ${Do}
            Call ${UN}FindRunningCopy
            ${If} $R0 == ""
                Return
            ${EndIf}
        ${LoopWhile} ${Cmd} `MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${NAME} is running. Close it, then \
                choose Retry." /SD IDCANCEL IDRETRY`
        SetErrorLevel ${REFUSED}
        Quit
    FunctionEnd
!macroend
!insertmacro REFUSE_WHILE_RUNNING ""
!insertmacro REFUSE_WHILE_RUNNING "un."

; -- the installed copy --------------------------------------------------------------------------------------

Var GivenFolder ; from /D=
Var Upgrading ; 1 when a copy is installed in the chosen mode: this one replaces it in its folder
Var AllowedDowngradeOf ; the folder whose newer version the user agreed to replace

Function KeepGivenFolder
    ${If} $GivenFolder != ""
        StrCpy $INSTDIR $GivenFolder
    ${EndIf}
FunctionEnd

; One copy per computer: a copy installed in the other mode is upgraded in its place rather than joined by a
; second one; /D= may not move an installed copy; an older version replaces a newer one only when asked for.
; Sets $R0 to "go", "back" (the user chose No) or "refuse" (silently: status 2).
Function ChooseCopy
    StrCpy $R0 "go"
    ReadRegStr $R1 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ReadRegStr $R2 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $MultiUser.InstallMode == "CurrentUser"
    ${AndIf} $R1 != ""
    ${AndIf} $R2 == ""
        ReadRegStr $R3 HKLM "${UNINSTALL_KEY}" "DisplayVersion"
        ${If} $MultiUser.Privileges != "Admin"
        ${AndIf} $MultiUser.Privileges != "Power"
            MessageBox MB_OK|MB_ICONSTOP "${NAME} $R3 is installed for all users, in $R1. Installing it for \
                you alone would make a second copy: ask an administrator to upgrade that one." /SD IDOK
            StrCpy $R0 "refuse"
            Return
        ${EndIf}
        ${IfNot} ${Cmd} `MessageBox MB_YESNO|MB_ICONQUESTION "${NAME} $R3 is already installed for all users, \
                in $R1.$\r$\n$\r$\nUpgrade that copy?" /SD IDYES IDYES`
            StrCpy $R0 "back"
            Return
        ${EndIf}
        Call MultiUser.InstallMode.AllUsers
    ${ElseIf} $MultiUser.InstallMode == "AllUsers"
    ${AndIf} $R2 != ""
    ${AndIf} $R1 == ""
        ReadRegStr $R3 HKCU "${UNINSTALL_KEY}" "DisplayVersion"
        ${IfNot} ${Cmd} `MessageBox MB_YESNO|MB_ICONQUESTION "${NAME} $R3 is already installed for you alone, \
                in $R2.$\r$\n$\r$\nUpgrade that copy?" /SD IDYES IDYES`
            StrCpy $R0 "back"
            Return
        ${EndIf}
        Call MultiUser.InstallMode.CurrentUser
    ${EndIf}

    ReadRegStr $R1 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
    ReadRegStr $R3 SHCTX "${UNINSTALL_KEY}" "DisplayVersion"
    StrCpy $Upgrading 0
    ${If} $R1 == ""
        Return
    ${EndIf}
    StrCpy $Upgrading 1
    ${If} $GivenFolder != ""
    ${AndIf} $GivenFolder != $R1
        MessageBox MB_OK|MB_ICONSTOP "${NAME} $R3 is already installed in $R1. To install it in $GivenFolder, \
            uninstall that copy first." /SD IDOK
        StrCpy $R0 "refuse"
        Return
    ${EndIf}
    StrCpy $INSTDIR $R1

    ${VersionCompare} $R3 "${VERSION}" $R4
    ${If} $R4 == 1
    ${AndIf} $AllowedDowngradeOf != $R1
        ${GetParameters} $R5
        ClearErrors
        ${GetOptions} $R5 "/ALLOWDOWNGRADE" $R6
        ${If} ${Errors}
            ${IfNot} ${Cmd} `MessageBox MB_YESNO|MB_ICONEXCLAMATION|MB_DEFBUTTON2 "${NAME} $R3, a newer version, \
                    is installed in $R1.$\r$\n$\r$\nReplace it with the older ${VERSION}?" /SD IDNO IDYES`
                ${If} ${Silent}
                    StrCpy $R0 "refuse"
                ${Else}
                    StrCpy $R0 "back"
                ${EndIf}
                Return
            ${EndIf}
        ${EndIf}
        StrCpy $AllowedDowngradeOf $R1
    ${EndIf}
FunctionEnd

Function .onInit
    ; Nothing but /D= sets the folder before this point.
    StrCpy $GivenFolder $INSTDIR
    !insertmacro MULTIUSER_INIT
    Call ChooseCopy
    ${If} $R0 == "back"
        SetErrorLevel 1
        Quit
    ${ElseIf} $R0 == "refuse"
        SetErrorLevel ${REFUSED}
        Quit
    ${EndIf}
    Call RefuseWhileRunning
FunctionEnd

Function InstallModeLeave
    Call ChooseCopy
    ${If} $R0 == "back"
        Abort
    ${ElseIf} $R0 == "refuse"
        SetErrorLevel ${REFUSED}
        Quit
    ${EndIf}
FunctionEnd

; An upgrade stays in the installed copy's folder.
Function DirectoryPre
    ${If} $Upgrading == 1
        Abort
    ${EndIf}
FunctionEnd

; The installer runs elevated, and a program it started would run as the administrator: it would open the
; browser and keep its settings as that user. A fresh explorer.exe hands the start to the shell of the
; signed-in user.
Function RunAsSignedInUser
    Exec '"$WINDIR\explorer.exe" "$INSTDIR\${PROGRAM}"'
FunctionEnd

Section "Numivex" SecProgram
    SectionIn RO
    ; The program may have been started while the pages were shown.
    Call RefuseWhileRunning
    !include "${FILES_IN}"
    SetOutPath "$INSTDIR"
    WriteUninstaller "$INSTDIR\${UNINSTALLER}"
    CreateShortcut "$SMPROGRAMS\${NAME}.lnk" "$INSTDIR\${PROGRAM}" "" "$INSTDIR\${PROGRAM}" 0

    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${NAME} ${VERSION}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$\"$INSTDIR\${PROGRAM}$\",0"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "URLInfoAbout" "${BASE_ADDRESS}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallMode" "$MultiUser.InstallMode"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" "$\"$INSTDIR\${UNINSTALLER}$\""
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" "$\"$INSTDIR\${UNINSTALLER}$\" /S"
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; -- the uninstaller -----------------------------------------------------------------------------------------

Var OwnEntry ; 1 when the Uninstall entry of the chosen mode is this copy's

Function un.onInit
    ; The uninstaller removes the copy it sits in, and only that one: choosing a mode would otherwise take
    ; that mode's installed folder for its own.
    StrCpy $0 $INSTDIR
    !insertmacro MULTIUSER_UNINIT
    StrCpy $OwnEntry 1
    ReadRegStr $1 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    ReadRegStr $2 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $1 == $0
        Call un.MultiUser.InstallMode.CurrentUser
    ${ElseIf} $2 == $0
        ${If} $MultiUser.Privileges != "Admin"
        ${AndIf} $MultiUser.Privileges != "Power"
            MessageBox MB_OK|MB_ICONSTOP "${NAME} is installed for all users: only an administrator can \
                uninstall it." /SD IDOK
            SetErrorLevel ${REFUSED}
            Quit
        ${EndIf}
        Call un.MultiUser.InstallMode.AllUsers
    ${Else}
        ; A copy no Uninstall entry names: its files go, the entries and shortcuts of others stay.
        StrCpy $OwnEntry 0
    ${EndIf}
    StrCpy $INSTDIR $0
    Call un.RefuseWhileRunning
FunctionEnd

Section "Uninstall"
    ; Only what the installer put there: a folder shared with other files keeps them.
    !include "${FILES_OUT}"
    Delete "$INSTDIR\${UNINSTALLER}"
    RMDir "$INSTDIR"
    ${If} $OwnEntry == 1
        Delete "$SMPROGRAMS\${NAME}.lnk"
        DeleteRegKey SHCTX "${UNINSTALL_KEY}"
    ${EndIf}

    ; The program's own data of the user who uninstalls: the settings file.
    SetShellVarContext current
    Delete "${USER_DATA}\NumivexApp.ini"
    RMDir "${USER_DATA}"
SectionEnd
