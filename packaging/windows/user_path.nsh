; The programs' folder on the PATH, and off it again: the user's own (the value Path of
; HKCU\Environment), or for an installation for all users the computer's (of
; HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\Environment), as PATH_ROOT and PATH_KEY
; say; the user's unless told otherwise.
; The value is read, changed and written in memory of its own size, never through an NSIS string:
; those hold 1,024 characters, and a PATH is often longer. It keeps its type (a REG_EXPAND_SZ keeps
; its %VARIABLES% unexpanded) and every character but those of our entry and its one ";". Programs
; started afterwards learn of the change from WM_SETTINGCHANGE "Environment".
;   StrCpy $R0 <folder>   Call AddToUserPath   Pop <1 when it put the folder on, 0 when it was there>
;   StrCpy $R0 <folder>   Call un.RemoveFromUserPath  (nothing when the folder is not on the PATH)
; Both use $R0 to $R9.
!include LogicLib.nsh
!include WinMessages.nsh

!define /ifndef HKEY_CURRENT_USER 0x80000001
!define /ifndef HKEY_LOCAL_MACHINE 0x80000002
!define KEY_QUERY_AND_SET_VALUE 0x3
!define USER_ENVIRONMENT "Environment"
!define MACHINE_ENVIRONMENT "SYSTEM\CurrentControlSet\Control\Session Manager\Environment"

Var PATH_ROOT
Var PATH_KEY

; The PATH that the functions below change: the user's, or the computer's.
!macro USE_USER_PATH
    StrCpy $PATH_ROOT ${HKEY_CURRENT_USER}
    StrCpy $PATH_KEY "${USER_ENVIRONMENT}"
!macroend
!macro USE_MACHINE_PATH
    StrCpy $PATH_ROOT ${HKEY_LOCAL_MACHINE}
    StrCpy $PATH_KEY "${MACHINE_ENVIRONMENT}"
!macroend
!define /ifndef REG_SZ 1
!define /ifndef REG_EXPAND_SZ 2

; Opens the environment's key ($R1) and reads Path, of type $R3 (REG_EXPAND_SZ when there is none yet),
; into new zeroed memory ($R2) as ";<Path>;", with room after it for the folder $R0. Entries are
; then found whole, as ";<entry>;", wherever they stand. $R1 is 0 when the value cannot be used.
!macro READ_USER_PATH
    StrCpy $R2 0
    ${If} $PATH_KEY == ""
        !insertmacro USE_USER_PATH
    ${EndIf}
    System::Call 'advapi32::RegCreateKeyExW(p $PATH_ROOT, w "$PATH_KEY", i 0, p 0, i 0, \
        i ${KEY_QUERY_AND_SET_VALUE}, p 0, *p .R1, p 0) i .R9'
    ${If} $R9 <> 0
        StrCpy $R1 0
    ${Else}
        StrCpy $R4 0
        System::Call 'advapi32::RegQueryValueExW(p R1, w "Path", p 0, *i .R3, p 0, *i R4R4) i .R9'
        ${If} $R9 <> 0
            StrCpy $R3 ${REG_EXPAND_SZ}
            StrCpy $R4 0
        ${EndIf}
        ${If} $R3 <> ${REG_SZ}
        ${AndIf} $R3 <> ${REG_EXPAND_SZ}
            DetailPrint "The PATH is not text (registry type $R3): left as it is"
            System::Call 'advapi32::RegCloseKey(p R1)'
            StrCpy $R1 0
        ${Else}
            ; The value's bytes, then ";", ";" around it, the folder and two ends of string, one of
            ; them for a value stored without its own.
            StrLen $R5 $R0
            IntOp $R5 $R5 + 5
            IntOp $R5 $R5 * 2
            IntOp $R5 $R5 + $R4
            System::Alloc $R5
            Pop $R2
            System::Call '*$R2(&i2 59)'
            IntPtrOp $R6 $R2 + 2
            System::Call 'advapi32::RegQueryValueExW(p R1, w "Path", p 0, p 0, p R6, *i R4R4) i .R9'
            System::Call 'kernel32::lstrcatW(p R2, w ";")'
        ${EndIf}
    ${EndIf}
!macroend

; Writes the text at $R6 as Path, of type $R3, or removes Path when the text is empty; then frees
; the memory, closes the key and tells the running programs.
!macro WRITE_USER_PATH
    System::Call 'kernel32::lstrlenW(p R6) i .R9'
    ${If} $R9 = 0
        System::Call 'advapi32::RegDeleteValueW(p R1, w "Path")'
    ${Else}
        IntOp $R9 $R9 + 1
        IntOp $R9 $R9 * 2
        System::Call 'advapi32::RegSetValueExW(p R1, w "Path", i 0, i R3, p R6, i R9) i .R9'
        ${If} $R9 <> 0
            DetailPrint "Could not write the PATH (error $R9)"
        ${EndIf}
    ${EndIf}
    SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
!macroend

!macro RELEASE_USER_PATH
    ${If} $R2 P<> 0
        System::Free $R2
    ${EndIf}
    ${If} $R1 P<> 0
        System::Call 'advapi32::RegCloseKey(p R1)'
    ${EndIf}
!macroend

Function AddToUserPath
    !insertmacro READ_USER_PATH
    StrCpy $R5 0
    ${If} $R1 P<> 0
        StrCpy $R8 ";$R0;"
        System::Call 'shlwapi::StrStrIW(p R2, w R8) p .R7'
        ${If} $R7 P= 0
            ; ";<Path>;<folder>", written from the second character on: "<Path>;<folder>", or from
            ; the third, "<folder>", when there was no Path.
            System::Call 'kernel32::lstrlenW(p R2) i .R8'
            System::Call 'kernel32::lstrcatW(p R2, w R0)'
            IntPtrOp $R6 $R2 + 2
            ${If} $R8 = 2
                IntPtrOp $R6 $R6 + 2
            ${EndIf}
            !insertmacro WRITE_USER_PATH
            StrCpy $R5 1
        ${EndIf}
    ${EndIf}
    !insertmacro RELEASE_USER_PATH
    Push $R5
FunctionEnd

Function un.RemoveFromUserPath
    !insertmacro READ_USER_PATH
    ${If} $R1 P<> 0
        StrCpy $R8 ";$R0;"
        System::Call 'shlwapi::StrStrIW(p R2, w R8) p .R7'
        ${If} $R7 P<> 0
            ; ";a;<folder>;b;" becomes ";a;b;": what follows the entry's closing ";" moves up to
            ; just after its opening one.
            StrLen $R5 $R8
            IntOp $R5 $R5 * 2
            IntPtrOp $R5 $R7 + $R5
            System::Call 'kernel32::lstrlenW(p R5) i .R9'
            IntOp $R9 $R9 + 1
            IntOp $R9 $R9 * 2
            IntPtrOp $R7 $R7 + 2
            System::Call 'kernel32::RtlMoveMemory(p R7, p R5, i R9)'
            ; Without the ";" put around it, from the second character to the last but one.
            System::Call 'kernel32::lstrlenW(p R2) i .R9'
            IntOp $R9 $R9 - 1
            IntOp $R9 $R9 * 2
            IntPtrOp $R9 $R2 + $R9
            System::Call '*$R9(&i2 0)'
            IntPtrOp $R6 $R2 + 2
            !insertmacro WRITE_USER_PATH
        ${EndIf}
    ${EndIf}
    !insertmacro RELEASE_USER_PATH
FunctionEnd
