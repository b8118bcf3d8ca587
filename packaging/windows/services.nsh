; The SCM services of ostrel that run the ostrel.exe of the installation's folder: an upgrade stops
; those that run before it replaces the program, which a running service holds, and starts them
; again after; the uninstaller refuses while any of them is there, naming them, for a service
; whose program has gone can only fail. ostrel.exe itself names them (ostrel service list); one
; of a version that has no services names none.
!include LogicLib.nsh

Var RUNNING_SERVICES

; The names of the folder's services in $1, on one line; "" for none. `choice`: --running for
; only those that run. Uses $0 to $2.
!macro FOLDER_SERVICES choice
    StrCpy $1 ""
    ${If} ${FileExists} "$INSTDIR\ostrel.exe"
        nsExec::ExecToStack '"$INSTDIR\ostrel.exe" service list --this-program --names ${choice}'
        Pop $0
        Pop $1
        ${If} $0 != 0
            StrCpy $1 ""
        ${EndIf}
        ${Do}
            StrCpy $2 $1 1 -1
            ${If} $2 != "$\r"
            ${AndIf} $2 != "$\n"
                ${Break}
            ${EndIf}
            StrCpy $1 $1 -1
        ${Loop}
    ${EndIf}
!macroend

Function StopFolderServices
    !insertmacro FOLDER_SERVICES "--running"
    StrCpy $RUNNING_SERVICES $1
    ${If} $RUNNING_SERVICES != ""
        DetailPrint "Stopping the services that run Ostrel: $RUNNING_SERVICES"
        nsExec::ExecToLog '"$INSTDIR\ostrel.exe" service stop $RUNNING_SERVICES'
        Pop $0
    ${EndIf}
FunctionEnd

Function StartFolderServices
    ${If} $RUNNING_SERVICES != ""
        DetailPrint "Starting the services that run Ostrel again: $RUNNING_SERVICES"
        nsExec::ExecToLog '"$INSTDIR\ostrel.exe" service start $RUNNING_SERVICES'
        Pop $0
    ${EndIf}
FunctionEnd

Function un.RefuseWhileServicesRun
    !insertmacro FOLDER_SERVICES ""
    ${If} $1 != ""
        MessageBox MB_ICONSTOP|MB_OK "Ostrel is not removed: the SCM services $1 run its \
            ostrel.exe. Remove them first (ostrel service remove NAME), then remove Ostrel." /SD IDOK
        ; The uninstaller ends with status 2, as aborted by its script.
        Abort
    ${EndIf}
FunctionEnd
