; The Numivex installer: 64-bit, for the current user or for all users as the user chooses, with a Start-menu
; entry, an uninstaller and an entry in Windows' list of installed programs. scripts/windows/build.sh makes
; it and defines BUILD (the build's details, see build.nsh.in), FILES_IN, FILES_OUT and FILES_CHECK (the lists
; of what to install, what to remove again and what must not be in use), RECORD (the same list as the text
; the installer leaves in the folder, see folders.nsh), SCRIPTS (scripts/windows, for
; set-file-description.py) and SIGN (the signing command, when a certificate is given).
; It starts with the rights of whoever runs it: an install for the current user never asks for elevation;
; an install for all users (chosen, or the installed copy being for all users) starts the installer once
; more, elevated, and ends with that one's exit status.
; Silent use: setup.exe /S [/CurrentUser | /AllUsers] [/ALLOWDOWNGRADE] [/D=folder | "/D=folder"];
; "Uninstall Numivex.exe" /S. /D= takes a full path; unquoted it must come last.
; Exit status: 0 done, 1 cancelled by the user (or elevation declined), 2 refused: a copy of Numivex runs, an
; install for all users without an administrator's rights, /D= not a full path or naming another folder than
; the installed copy's, or the installed version is newer (without /ALLOWDOWNGRADE).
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
!define ERROR_CANCELLED 1223
!define REFUSED 2
!define CANCELLED 1
; What the install put in its folder (folders.nsh).
!define RECORD_NAME "installed-files.txt"

; The uninstaller is made from the installer's own executable header, version resource included: it is told
; apart before it is signed and packed.
!define UNINSTALLER_DESCRIPTION "Uninstall ${NAME} ${VERSION}"
!uninstfinalize 'python3 "${SCRIPTS}/set-file-description.py" "%1" "${UNINSTALLER_DESCRIPTION}"' = 0
!ifdef SIGN
    ; Signed as they are made: the uninstaller before it is packed, the installer once it is written.
    !uninstfinalize '${SIGN} "%1" "${UNINSTALLER_DESCRIPTION}" "${BASE_ADDRESS}"' = 0
    !finalize '${SIGN} "%1" "${NAME} ${VERSION} Setup" "${BASE_ADDRESS}"' = 0
!endif

Name "${NAME} ${VERSION}"
OutFile "${OUTFILE}"
BrandingText "${NAME} ${VERSION}"

; Started as the invoker: elevation is asked for only when installing for all users (RunAsAdministrator).
RequestExecutionLevel user
!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include TextFunc.nsh
!include WordFunc.nsh
!include nsDialogs.nsh
!include folders.nsh

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING

!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipWhenElevatedCopy
!insertmacro MUI_PAGE_WELCOME
!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipWhenElevatedCopy
!insertmacro MUI_PAGE_LICENSE "${FOLDER}\licence.txt"
Page custom InstallModePage InstallModeLeave
!define MUI_PAGE_CUSTOMFUNCTION_PRE DirectoryPre
!define MUI_PAGE_CUSTOMFUNCTION_SHOW DirectoryShow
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

; -- folders -------------------------------------------------------------------------------------------------

!insertmacro FOLDER_FUNCTIONS ""
!insertmacro FOLDER_FUNCTIONS "un."

Var GivenFolder ; from /D=, in its long form
Var Upgrading ; 1 when a copy is installed in the chosen mode: this one replaces it in its folder
Var AllowedDowngradeOf ; the folder whose newer version the user agreed to replace

; Refuses (with a message; silently, status 2) what cannot be installed as asked.
!macro REFUSE TEXT
    MessageBox MB_OK|MB_ICONSTOP "${TEXT}" /SD IDOK
    SetErrorLevel ${REFUSED}
    Quit
!macroend

; /D= as NSIS reads it (unquoted and last) or quoted as a Windows user writes a path with spaces,
; "/D=C:\My Apps\Numivex"; NSIS itself ignores the quoted form, and drops a folder it finds invalid (quoted
; inside, /D="C:\My Apps", or relative) for its default: both are read here from the command line itself.
; Sets $GivenFolder, "" when none is given.
Function ReadGivenFolder
    StrCpy $GivenFolder ""
    System::Call 'kernel32::GetCommandLineW() w .r1'
    ; Past the program's own path, which may hold anything.
    StrCpy $2 $1 1
    StrCpy $3 1
    ${If} $2 != '"'
        StrCpy $3 0
    ${EndIf}
    ${Do}
        StrCpy $2 $1 1 $3
        ${If} $2 == ""
        ${OrIf} $2 == '"'
        ${OrIf} $2 == " "
            ${Break}
        ${EndIf}
        IntOp $3 $3 + 1
    ${Loop}
    StrLen $2 $1
    StrCpy $6 "" ; the forms found: "quoted", "unquoted"
    ${DoWhile} $3 < $2
        StrCpy $4 $1 4 $3
        ${If} $4 == ' /D='
            ; NSIS's own form: the rest of the line, with quotes around it dropped.
            IntOp $5 $3 + 4
            StrCpy $4 $1 "" $5
            StrCpy $5 $4 1
            ${If} $5 == '"'
                StrCpy $4 $4 "" 1
            ${EndIf}
            StrCpy $5 $4 "" -1
            ${If} $5 == '"'
                StrCpy $4 $4 -1
            ${EndIf}
            Call AddGivenFolder
            ${Break}
        ${ElseIf} $4 == '"/D='
            IntOp $3 $3 + 4
            StrCpy $4 $1 "" $3
            StrCpy $5 0
            ${Do}
                StrCpy $7 $4 1 $5
                ${IfThen} $7 == '"' ${|} ${Break} ${|}
                ${IfThen} $7 == "" ${|} ${Break} ${|}
                IntOp $5 $5 + 1
            ${Loop}
            StrCpy $4 $4 $5
            IntOp $3 $3 + $5
            Call AddGivenFolder
        ${EndIf}
        IntOp $3 $3 + 1
    ${Loop}
    ${If} $6 == ""
        Return
    ${EndIf}
    ; A drive and a path, or a network share: a relative folder would land wherever the installer started.
    StrCpy $0 $GivenFolder 2 1
    StrCpy $4 $GivenFolder 2
    ${If} $0 != ":\"
    ${AndIf} $4 != "\\"
        !insertmacro REFUSE "/D=$GivenFolder is not a full path: give one such as /D=C:\Apps\${NAME}."
    ${EndIf}
    StrCpy $0 $GivenFolder
    Call LongFolder
    StrCpy $GivenFolder $0
    StrCpy $INSTDIR $GivenFolder
FunctionEnd

; One more /D= folder, in $4: the same folder twice is the same folder; two are refused, as is none.
Function AddGivenFolder
    ${If} $4 == ""
        !insertmacro REFUSE "/D= names no folder: give a full path, such as /D=C:\Apps\${NAME}."
    ${EndIf}
    ${If} $6 != ""
        Push $1
        StrCpy $0 $GivenFolder
        StrCpy $1 $4
        Call SameFolder
        Pop $1
        ${If} $0 != 1
            !insertmacro REFUSE "/D= names two folders, $GivenFolder and $4: give one."
        ${EndIf}
    ${EndIf}
    StrCpy $GivenFolder $4
    StrCpy $6 "given"
FunctionEnd

; Sets $R8 to how many folders above $INSTDIR do not exist yet: the install creates them.
Function CountMissingParents
    StrCpy $R8 0
    ${GetParent} $INSTDIR $R1
    ${Do}
        ${If} $R1 == ""
        ${OrIf} ${FileExists} "$R1\*.*"
        ${OrIf} $R8 >= ${MOST_PARENTS}
            ${Break}
        ${EndIf}
        IntOp $R8 $R8 + 1
        ${GetParent} $R1 $R1
    ${Loop}
FunctionEnd

; -- install mode and elevation ------------------------------------------------------------------------------

Var InstallMode ; AllUsers or CurrentUser
Var Administrator ; 1 when this process holds an administrator's rights (on Windows with UAC: elevated)
Var ElevatedCopy ; 1 in the copy RunAsAdministrator started (/Elevated): it asks for elevation no more

Function CheckRights
    UserInfo::GetAccountType
    Pop $0
    ${If} $0 == "Admin"
        StrCpy $Administrator 1
    ${Else}
        StrCpy $Administrator 0
    ${EndIf}
FunctionEnd

; Each mode's folder: /D='s, else the installed copy's, else the mode's default (ChooseCopy refuses a /D=
; other than the installed copy's).
Function UseAllUsers
    StrCpy $InstallMode AllUsers
    SetShellVarContext all
    StrCpy $INSTDIR "$PROGRAMFILES64\${NAME}"
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $GivenFolder != ""
        StrCpy $INSTDIR $GivenFolder
    ${ElseIf} $0 != ""
        StrCpy $INSTDIR $0
    ${EndIf}
FunctionEnd

Function UseCurrentUser
    StrCpy $InstallMode CurrentUser
    SetShellVarContext current
    ; The user's own programs folder, %LOCALAPPDATA%\Programs.
    GetKnownFolderPath $INSTDIR {5CD7AEE2-2219-4A67-B85D-6C9CE15660CB}
    ${If} $INSTDIR == ""
        StrCpy $INSTDIR "$LOCALAPPDATA\Programs"
    ${EndIf}
    StrCpy $INSTDIR "$INSTDIR\${NAME}"
    ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $GivenFolder != ""
        StrCpy $INSTDIR $GivenFolder
    ${ElseIf} $0 != ""
        StrCpy $INSTDIR $0
    ${EndIf}
FunctionEnd

; The mode to start with: the installed copy's; otherwise all users for an administrator (an elevated prompt,
; a deployment tool), the current user for anyone else; /CurrentUser and /AllUsers choose.
Function ChooseStartingMode
    ReadRegStr $1 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    ReadRegStr $2 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $1 != ""
        Call UseCurrentUser
    ${ElseIf} $2 != ""
    ${OrIf} $Administrator == 1
        Call UseAllUsers
    ${Else}
        Call UseCurrentUser
    ${EndIf}
    ${GetParameters} $1
    ClearErrors
    ${GetOptions} $1 "/CurrentUser" $2
    ${IfNot} ${Errors}
        Call UseCurrentUser
    ${EndIf}
    ClearErrors
    ${GetOptions} $1 "/AllUsers" $2
    ${IfNot} ${Errors}
        Call UseAllUsers
    ${EndIf}
    ClearErrors
    ${GetOptions} $1 "/Elevated" $2
    ${IfNot} ${Errors}
        StrCpy $ElevatedCopy 1
        Call UseAllUsers
    ${EndIf}
FunctionEnd

!macro RUN_AS_ADMINISTRATOR UN
    ; Starts this program once more with an administrator's rights (Windows asks the user to agree, or for
    ; an administrator's password), with $1 as its parameters and /Elevated, waits for it and ends with its
    ; exit status. Returns only when that could not be done: $R0 is "declined" when the user said no.
    Function ${UN}RunAsAdministrator
        ${If} $ElevatedCopy == 1
            ; Elevated, and still no administrator: do not ask again and again.
            StrCpy $R0 "refused"
            Return
        ${EndIf}
        StrCpy $1 "/Elevated $1"
        StrCpy $3 $EXEPATH
        StrCpy $4 "runas"
        ; SHELLEXECUTEINFOW, 64-bit layout: SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC, SW_SHOWNORMAL.
        System::Call '*(i 112, i 0x140, p $HWNDPARENT, w r4, w r3, w r1, p 0, i 1, i 0, p 0, p 0, p 0, p 0, \
            i 0, i 0, p 0, p 0) p .r2'
        System::Call 'shell32::ShellExecuteExW(p r2) i .r5 ?e'
        Pop $6
        ${If} $5 = 0
            System::Free $2
            ${If} $6 = ${ERROR_CANCELLED}
                StrCpy $R0 "declined"
            ${Else}
                StrCpy $R0 "failed"
            ${EndIf}
            Return
        ${EndIf}
        System::Call '*$2(i, i, p, p, p, p, p, i, i, p, p, p, p, i, i, p, p .r7)'
        System::Free $2
        HideWindow
        System::Call 'kernel32::WaitForSingleObject(p r7, i -1)'
        System::Call 'kernel32::GetExitCodeProcess(p r7, *i .r8)'
        System::Call 'kernel32::CloseHandle(p r7)'
        SetErrorLevel $8
        Quit
    FunctionEnd
!macroend
!insertmacro RUN_AS_ADMINISTRATOR ""
!insertmacro RUN_AS_ADMINISTRATOR "un."

; An install for all users goes on in an elevated copy of the installer, which is handed what was chosen here.
; Returns only when elevation was declined (interactively: the user may choose again) or is impossible.
Function ElevateForAllUsers
    ${If} $InstallMode != "AllUsers"
    ${OrIf} $Administrator == 1
        Return
    ${EndIf}
    StrCpy $1 "/AllUsers"
    ${If} ${Silent}
        StrCpy $1 "/S $1"
    ${EndIf}
    ${If} $AllowedDowngradeOf != ""
        StrCpy $1 "$1 /ALLOWDOWNGRADE"
    ${EndIf}
    ; Unquoted and last, as NSIS reads it.
    ${If} $GivenFolder != ""
        StrCpy $1 "$1 /D=$GivenFolder"
    ${EndIf}
    Call RunAsAdministrator
    ${If} $R0 == "declined"
        ${If} ${Silent}
            SetErrorLevel ${CANCELLED}
            Quit
        ${EndIf}
        Return
    ${EndIf}
    !insertmacro REFUSE "Installing ${NAME} for all users needs an administrator's rights."
FunctionEnd

; -- the installed copy --------------------------------------------------------------------------------------

; One copy per computer: a copy installed in the other mode is upgraded in its place rather than joined by a
; second one; /D= may not move an installed copy; an older version replaces a newer one only when asked for.
; Sets $R0 to "go", "back" (the user chose No) or "refuse" (silently: status 2).
Function ChooseCopy
    StrCpy $R0 "go"
    ReadRegStr $R1 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ReadRegStr $R2 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $InstallMode == "CurrentUser"
    ${AndIf} $R1 != ""
    ${AndIf} $R2 == ""
        ReadRegStr $R3 HKLM "${UNINSTALL_KEY}" "DisplayVersion"
        ${IfNot} ${Cmd} `MessageBox MB_YESNO|MB_ICONQUESTION "${NAME} $R3 is already installed for all users, \
                in $R1.$\r$\n$\r$\nUpgrade that copy? It needs an administrator's rights." /SD IDYES IDYES`
            StrCpy $R0 "back"
            Return
        ${EndIf}
        Call UseAllUsers
    ${ElseIf} $InstallMode == "AllUsers"
    ${AndIf} $R2 != ""
    ${AndIf} $R1 == ""
        ReadRegStr $R3 HKCU "${UNINSTALL_KEY}" "DisplayVersion"
        ${IfNot} ${Cmd} `MessageBox MB_YESNO|MB_ICONQUESTION "${NAME} $R3 is already installed for you alone, \
                in $R2.$\r$\n$\r$\nUpgrade that copy?" /SD IDYES IDYES`
            StrCpy $R0 "back"
            Return
        ${EndIf}
        Call UseCurrentUser
    ${EndIf}

    ReadRegStr $R1 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
    ReadRegStr $R3 SHCTX "${UNINSTALL_KEY}" "DisplayVersion"
    StrCpy $Upgrading 0
    ${If} $R1 == ""
        Return
    ${EndIf}
    StrCpy $Upgrading 1
    ${If} $GivenFolder != ""
        StrCpy $0 $GivenFolder
        StrCpy $1 $R1
        Call SameFolder
        ${If} $0 != 1
            MessageBox MB_OK|MB_ICONSTOP "${NAME} $R3 is already installed in $R1. To install it in \
                $GivenFolder, uninstall that copy first." /SD IDOK
            StrCpy $R0 "refuse"
            Return
        ${EndIf}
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
    Call ReadGivenFolder
    Call CheckRights
    Call ChooseStartingMode
    Call ChooseCopy
    ${If} $R0 == "back"
        SetErrorLevel ${CANCELLED}
        Quit
    ${ElseIf} $R0 == "refuse"
        SetErrorLevel ${REFUSED}
        Quit
    ${EndIf}
    ; Interactively the mode page decides, and elevates.
    ${If} ${Silent}
    ${OrIf} $ElevatedCopy == 1
        Call ElevateForAllUsers
    ${EndIf}
    Call RefuseWhileRunning
FunctionEnd

; The copy started elevated goes on where the first one left: the pages before the folder were seen there.
Function SkipWhenElevatedCopy
    ${If} $ElevatedCopy == 1
        Abort
    ${EndIf}
FunctionEnd

Var ModePage.AllUsers
Var ModePage.CurrentUser

; All users or just the current user; the Next button bears the shield when that choice will ask for
; elevation.
Function InstallModePage
    Call SkipWhenElevatedCopy
    !insertmacro MUI_HEADER_TEXT "Choose Users" "Choose for which users you want to install ${NAME}."
    nsDialogs::Create 1018
    Pop $0
    ${NSD_CreateLabel} 0 0 100% 30u "Install ${NAME} for anyone using this computer (an administrator's \
        rights are needed), or just for you. $(^ClickNext)"
    Pop $0
    ${NSD_CreateRadioButton} 10u 40u -10u 12u "Install for &anyone using this computer"
    Pop $ModePage.AllUsers
    ${NSD_OnClick} $ModePage.AllUsers InstallModeChanged
    ${NSD_CreateRadioButton} 10u 56u -10u 12u "Install just for &me"
    Pop $ModePage.CurrentUser
    ${NSD_OnClick} $ModePage.CurrentUser InstallModeChanged
    ${If} $InstallMode == "AllUsers"
        ${NSD_Check} $ModePage.AllUsers
        ${NSD_SetFocus} $ModePage.AllUsers
    ${Else}
        ${NSD_Check} $ModePage.CurrentUser
        ${NSD_SetFocus} $ModePage.CurrentUser
    ${EndIf}
    Push $ModePage.AllUsers
    Call InstallModeChanged
    nsDialogs::Show
FunctionEnd

Function InstallModeChanged
    Pop $0 ; the clicked control
    ${NSD_GetState} $ModePage.AllUsers $0
    GetDlgItem $1 $HWNDPARENT 1
    ${If} $0 == ${BST_CHECKED}
    ${AndIf} $Administrator != 1
        SendMessage $1 ${BCM_SETSHIELD} 0 1
    ${Else}
        SendMessage $1 ${BCM_SETSHIELD} 0 0
    ${EndIf}
FunctionEnd

Function InstallModeLeave
    ${NSD_GetState} $ModePage.AllUsers $0
    ${If} $0 == ${BST_CHECKED}
        Call UseAllUsers
    ${Else}
        Call UseCurrentUser
    ${EndIf}
    Call ChooseCopy
    ${If} $R0 == "back"
        Abort
    ${ElseIf} $R0 == "refuse"
        SetErrorLevel ${REFUSED}
        Quit
    ${EndIf}
    Call ElevateForAllUsers
    ${If} $InstallMode == "AllUsers"
    ${AndIf} $Administrator != 1
        ; Elevation declined: this page again.
        Abort
    ${EndIf}
FunctionEnd

; An upgrade stays in the installed copy's folder.
Function DirectoryPre
    ${If} $Upgrading == 1
        Abort
    ${EndIf}
FunctionEnd

; In the elevated copy the folder page comes first: nothing lies behind it.
Function DirectoryShow
    ${If} $ElevatedCopy == 1
        GetDlgItem $0 $HWNDPARENT 3
        EnableWindow $0 0
    ${EndIf}
FunctionEnd

; The installer may run elevated, and a program it started would run as the administrator: it would open the
; browser and keep its settings as that user. A fresh explorer.exe hands the start to the shell of the
; signed-in user.
Function RunAsSignedInUser
    Exec '"$WINDIR\explorer.exe" "$INSTDIR\${PROGRAM}"'
FunctionEnd

Section "Numivex" SecProgram
    SectionIn RO
    ; The program may have been started while the pages were shown.
    Call RefuseWhileRunning
    Call CountMissingParents
    StrCpy $R7 $R8
    ; What the copy being replaced installed, by its own record: a file the new version no longer ships
    ; would stay otherwise. The folders it created above its own stay its to remove.
    ${If} $Upgrading == 1
        StrCpy $R9 1
        Call ReadRecord
        ${If} $R8 > $R7
            StrCpy $R7 $R8
        ${EndIf}
    ${EndIf}
    !include "${FILES_IN}"
    SetOutPath "$INSTDIR"
    File "/oname=${RECORD_NAME}" "${RECORD}"
    FileOpen $0 "$INSTDIR\${RECORD_NAME}" a
    FileSeek $0 0 END
    FileWrite $0 "parents $R7$\r$\n"
    FileClose $0
    WriteUninstaller "$INSTDIR\${UNINSTALLER}"
    CreateShortcut "$SMPROGRAMS\${NAME}.lnk" "$INSTDIR\${PROGRAM}" "" "$INSTDIR\${PROGRAM}" 0

    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${NAME} ${VERSION}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$\"$INSTDIR\${PROGRAM}$\",0"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "URLInfoAbout" "${BASE_ADDRESS}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallMode" "$InstallMode"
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
    ; The uninstaller removes the copy it sits in, and only that one, found by its folder's long form.
    UserInfo::GetAccountType
    Pop $0
    StrCpy $Administrator 0
    ${IfThen} $0 == "Admin" ${|} StrCpy $Administrator 1 ${|}
    ${GetParameters} $1
    ClearErrors
    ${un.GetOptions} $1 "/Elevated" $2
    ${IfNot} ${Errors}
        StrCpy $ElevatedCopy 1
    ${EndIf}
    StrCpy $OwnEntry 1
    StrCpy $0 $INSTDIR
    ReadRegStr $1 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    ${IfThen} $1 != "" ${|} Call un.SameFolder ${|}
    ${If} $1 != ""
    ${AndIf} $0 == 1
        SetShellVarContext current
        Goto chosen
    ${EndIf}
    StrCpy $0 $INSTDIR
    ReadRegStr $1 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${IfThen} $1 != "" ${|} Call un.SameFolder ${|}
    ${If} $1 != ""
    ${AndIf} $0 == 1
        ${If} $Administrator != 1
            StrCpy $1 "_?=$INSTDIR"
            ${If} ${Silent}
                StrCpy $1 "/S $1"
            ${EndIf}
            Call un.RunAsAdministrator
            ${If} $R0 == "declined"
                SetErrorLevel ${CANCELLED}
                Quit
            ${EndIf}
            MessageBox MB_OK|MB_ICONSTOP "${NAME} is installed for all users: only an administrator can \
                uninstall it." /SD IDOK
            SetErrorLevel ${REFUSED}
            Quit
        ${EndIf}
        SetShellVarContext all
        Goto chosen
    ${EndIf}
    ; A copy no Uninstall entry names: its files go, the entries and shortcuts of others stay.
    StrCpy $OwnEntry 0
    chosen:
    Call un.RefuseWhileRunning
FunctionEnd

Section "Uninstall"
    ; Only what the installer put there: a folder shared with other files keeps them.
    !include "${FILES_OUT}"
    StrCpy $R9 0
    Call un.ReadRecord
    Delete "$INSTDIR\${RECORD_NAME}"
    Delete "$INSTDIR\${UNINSTALLER}"
    RMDir "$INSTDIR"
    ; The folders the installer created above its own, while they are empty.
    StrCpy $0 $INSTDIR
    Call un.LongFolder
    ${DoWhile} $R8 > 0
        ${un.GetParent} $0 $0
        ClearErrors
        RMDir $0
        ${IfThen} ${Errors} ${|} ${Break} ${|}
        IntOp $R8 $R8 - 1
    ${Loop}
    ${If} $OwnEntry == 1
        Delete "$SMPROGRAMS\${NAME}.lnk"
        DeleteRegKey SHCTX "${UNINSTALL_KEY}"
    ${EndIf}

    ; The program's own data of the user who uninstalls: the settings file.
    SetShellVarContext current
    Delete "${USER_DATA}\NumivexApp.ini"
    RMDir "${USER_DATA}"
SectionEnd
