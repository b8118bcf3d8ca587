; For whom Ostrel is installed: for the user who runs the installer, the default, which needs no
; administrator (into %LOCALAPPDATA%\Programs\Ostrel, its entry in Apps & features and its PATH the
; user's own); or for all users of the computer, by an administrator (into Program Files, where
; only administrators may change the programs, as an SCM service of ostrel needs; the entries and
; the PATH the computer's). /ALLUSERS and /CURRENTUSER choose in a silent installation too, the
; page MODE_PAGE in one that shows its pages; an installation over an earlier one for all users
; stays one for all users. An installer or uninstaller for all users that does not run as an
; administrator starts itself again, elevated, and waits for that one.
!include LogicLib.nsh
!include nsDialogs.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Ostrel"

Var ALL_USERS
Var MODE_PAGE_FOR_ALL

; 1 in $0 when this process has an administrator's rights.
!macro IS_ADMINISTRATOR
    UserInfo::GetAccountType
    Pop $0
    ${If} $0 == "Admin"
        StrCpy $0 1
    ${Else}
        StrCpy $0 0
    ${EndIf}
!macroend

; The shell's folders, the registry's SHCTX and the PATH of the mode chosen.
!macro TAKE_MODE
    ${If} $ALL_USERS = 1
        SetShellVarContext all
        !insertmacro USE_MACHINE_PATH
    ${Else}
        SetShellVarContext current
        !insertmacro USE_USER_PATH
    ${EndIf}
!macroend

; The folder of the earlier installation of the mode, else the mode's own, unless /D= gave one.
!macro TAKE_MODE_FOLDER
    ${If} $INSTDIR == ""
        ReadRegStr $INSTDIR SHCTX "${UNINSTALL_KEY}" "InstallLocation"
    ${EndIf}
    ${If} $INSTDIR == ""
        ${If} $ALL_USERS = 1
            StrCpy $INSTDIR "$PROGRAMFILES64\Ostrel"
        ${Else}
            StrCpy $INSTDIR "$LOCALAPPDATA\Programs\Ostrel"
        ${EndIf}
    ${EndIf}
!macroend

; Runs this program again as an administrator with the arguments given, and ends once it has.
!macro RUN_AS_ADMINISTRATOR arguments
    ExecShellWait "runas" "$EXEPATH" "${arguments}"
    Quit
!macroend

Function ChooseMode
    ${GetParameters} $R0
    ClearErrors
    ${GetOptions} $R0 "/ALLUSERS" $R1
    ${IfNot} ${Errors}
        StrCpy $ALL_USERS 1
    ${Else}
        ClearErrors
        ${GetOptions} $R0 "/CURRENTUSER" $R1
        ${If} ${Errors}
        ${AndIf} $INSTDIR == ""
            ReadRegStr $R1 HKLM "${UNINSTALL_KEY}" "InstallLocation"
            ${If} $R1 != ""
                StrCpy $ALL_USERS 1
            ${EndIf}
        ${EndIf}
    ${EndIf}
    ${If} $ALL_USERS = 1
        !insertmacro IS_ADMINISTRATOR
        ${If} $0 = 0
            !insertmacro RUN_AS_ADMINISTRATOR "/ALLUSERS $R0"
        ${EndIf}
    ${EndIf}
    !insertmacro TAKE_MODE
    !insertmacro TAKE_MODE_FOLDER
FunctionEnd

Function ModePage
    nsDialogs::Create 1018
    Pop $0
    ${NSD_CreateLabel} 0 0 100% 24u "Install Ostrel for whom?"
    Pop $0
    ${NSD_CreateRadioButton} 10u 28u 100% 12u "For me alone (no administrator needed)"
    Pop $1
    ${NSD_CreateRadioButton} 10u 44u 100% 12u \
        "For all users of this computer (an administrator; needed to serve terminals as Windows services)"
    Pop $MODE_PAGE_FOR_ALL
    ${If} $ALL_USERS = 1
        ${NSD_Check} $MODE_PAGE_FOR_ALL
    ${Else}
        ${NSD_Check} $1
    ${EndIf}
    nsDialogs::Show
FunctionEnd

Function ModePageLeave
    ${NSD_GetState} $MODE_PAGE_FOR_ALL $0
    ${If} $0 = ${BST_CHECKED}
    ${AndIf} $ALL_USERS <> 1
        !insertmacro IS_ADMINISTRATOR
        ${If} $0 = 0
            !insertmacro RUN_AS_ADMINISTRATOR "/ALLUSERS"
        ${EndIf}
        StrCpy $ALL_USERS 1
        StrCpy $INSTDIR ""
    ${ElseIf} $0 <> ${BST_CHECKED}
    ${AndIf} $ALL_USERS = 1
        StrCpy $ALL_USERS 0
        StrCpy $INSTDIR ""
    ${EndIf}
    !insertmacro TAKE_MODE
    !insertmacro TAKE_MODE_FOLDER
FunctionEnd

; The uninstaller: an installation for all users is the one whose folder the computer's entry
; names.
Function un.ChooseMode
    ReadRegStr $R1 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $R1 == $INSTDIR
        StrCpy $ALL_USERS 1
        !insertmacro IS_ADMINISTRATOR
        ${If} $0 = 0
            !insertmacro RUN_AS_ADMINISTRATOR "_?=$INSTDIR"
        ${EndIf}
    ${EndIf}
    !insertmacro TAKE_MODE
FunctionEnd
