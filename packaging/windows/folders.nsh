; Folders as Windows users write them, and the record of what an install put in its folder. Included by
; numivex.nsi; RECORD_NAME names the record, a text file in the install folder: a comment line, then
; "file <path>" and "folder <path>" lines (relative to the folder, folders after their files, the deepest
; first), written by scripts/windows/build.sh, and one "parents <n>" line the installer adds: how many folders
; above the install folder it created, for the uninstaller to remove again when they are empty.

!define CSTR_EQUAL 2
; No more folders above the install folder than a path can hold.
!define MOST_PARENTS 64

!macro FOLDER_FUNCTIONS UN
    ; $0: a folder, made full (no ".", "..", "/" or trailing backslash) and long (8.3 short names of the part
    ; that exists replaced by the long ones). Two such forms name the same folder when they are the same
    ; but for case (SameFolder).
    Function ${UN}LongFolder
        Push $1
        Push $2
        Push $3
        Push $4
        System::Call 'kernel32::GetFullPathNameW(w r0, i ${NSIS_MAX_STRLEN}, w .r1, p 0) i .r2'
        ${If} $2 = 0
        ${OrIf} $2 >= ${NSIS_MAX_STRLEN}
            StrCpy $1 $0
        ${EndIf}
        ; The part that does not exist yet keeps its names; GetLongPathName needs an existing path.
        StrCpy $3 ""
        ${Do}
            StrCpy $2 $1 "" -1
            StrLen $4 $1
            ${If} $2 == "\"
            ${AndIf} $4 > 3
                StrCpy $1 $1 -1
            ${EndIf}
            System::Call 'kernel32::GetLongPathNameW(w r1, w .r2, i ${NSIS_MAX_STRLEN}) i .r4'
            ${If} $4 <> 0
            ${AndIf} $4 < ${NSIS_MAX_STRLEN}
                StrCpy $1 $2
                ${Break}
            ${EndIf}
            ${${UN}GetParent} $1 $2
            ${If} $2 == ""
                ${Break}
            ${EndIf}
            ${${UN}GetFileName} $1 $4
            StrCpy $3 "\$4$3"
            StrCpy $1 $2
        ${Loop}
        StrCpy $0 "$1$3"
        StrCpy $2 $0 "" -1
        StrLen $4 $0
        ${If} $2 == "\"
        ${AndIf} $4 > 3
            StrCpy $0 $0 -1
        ${EndIf}
        Pop $4
        Pop $3
        Pop $2
        Pop $1
    FunctionEnd

    ; $0 becomes 1 when the folders $0 and $1 are the same by their long, case-folded forms, else 0.
    Function ${UN}SameFolder
        Push $2
        Push $0
        StrCpy $0 $1
        Call ${UN}LongFolder
        StrCpy $2 $0
        Pop $0
        Call ${UN}LongFolder
        ; Case folded as the file system folds it, not as the user's language would.
        System::Call 'kernel32::CompareStringOrdinal(w r0, i -1, w r2, i -1, i 1) i .r0'
        ${If} $0 = ${CSTR_EQUAL}
            StrCpy $0 1
        ${Else}
            StrCpy $0 0
        ${EndIf}
        Pop $2
    FunctionEnd

    ; $R0: a path read from the record. Sets $R1 to 1 when it stays inside the install folder and names
    ; files literally (no drive, no root, no "..", no wildcard), else to 0.
    Function ${UN}InsideFolder
        Push $R2
        Push $R3
        StrCpy $R1 0
        StrCpy $R2 $R0 1
        ${If} $R0 == ""
        ${OrIf} $R2 == "\"
        ${OrIf} $R2 == "/"
            Goto done
        ${EndIf}
        StrCpy $R3 0
        ${Do}
            StrCpy $R2 $R0 1 $R3
            ${If} $R2 == ""
                ${Break}
            ${EndIf}
            ${If} $R2 == ":"
            ${OrIf} $R2 == "*"
            ${OrIf} $R2 == "?"
                Goto done
            ${EndIf}
            StrCpy $R2 $R0 2 $R3
            ${If} $R2 == ".."
                Goto done
            ${EndIf}
            IntOp $R3 $R3 + 1
        ${Loop}
        StrCpy $R1 1
        done:
        Pop $R3
        Pop $R2
    FunctionEnd

    ; Reads the record in $INSTDIR. Sets $R8 to its "parents" count (0 without a record); with $R9 = 1 it also
    ; removes the files and the (then empty) folders the record lists.
    Function ${UN}ReadRecord
        StrCpy $R8 0
        ClearErrors
        FileOpen $R4 "$INSTDIR\${RECORD_NAME}" r
        ${If} ${Errors}
            Return
        ${EndIf}
        ${Do}
            ClearErrors
            FileRead $R4 $R5
            ${If} ${Errors}
                ${Break}
            ${EndIf}
            ${${UN}TrimNewLines} $R5 $R5
            ${If} $R5 == ""
                ${Continue}
            ${EndIf}
            StrCpy $R6 $R5 8
            StrCpy $R7 $R5 5
            StrCpy $R1 $R5 7
            ${If} $R6 == "parents "
                StrCpy $R0 $R5 "" 8
                IntOp $R7 $R0 + 0
                ${If} $R7 > 0
                ${AndIf} $R7 <= ${MOST_PARENTS}
                    StrCpy $R8 $R7
                ${EndIf}
            ${ElseIf} $R9 == 1
            ${AndIf} $R7 == "file "
                StrCpy $R0 $R5 "" 5
                Call ${UN}InsideFolder
                ${If} $R1 == 1
                    Delete "$INSTDIR\$R0"
                ${EndIf}
            ${ElseIf} $R9 == 1
            ${AndIf} $R1 == "folder "
                StrCpy $R0 $R5 "" 7
                Call ${UN}InsideFolder
                ${If} $R1 == 1
                    RMDir "$INSTDIR\$R0"
                ${EndIf}
            ${EndIf}
        ${Loop}
        FileClose $R4
    FunctionEnd
!macroend
