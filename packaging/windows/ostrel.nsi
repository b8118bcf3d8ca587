; The Windows installer, built on Linux by makensis from the folder of the release zip:
;   makensis -DVERSION=1.0.0 -DRELEASE_DIR=<folder> -DICON=<ostrel.ico> -DOUTFILE=<setup.exe>
;            [-DSIGN=<command that signs the file it is given in place>] ostrel.nsi
; It installs for the user who runs it, needing no administrator, into
; %LOCALAPPDATA%\Programs\Ostrel, where the settings file that the programs keep beside
; themselves stays writable; or, chosen on its first page or with /ALLUSERS, for all users of the
; computer, by an administrator, into Program Files (install_mode.nsh), as the SCM services of
; ostrel need. The uninstaller removes what the installer put there and leaves the settings file,
; and whatever else the user keeps in the folder.
; It offers to put the programs on the PATH, which /PATH chooses in a silent install
; (setup.exe /S /PATH); the uninstaller takes that entry off again.
; The SCM services that run the folder's ostrel.exe are stopped while it is replaced and started
; again after; the uninstaller refuses while there are any (services.nsh).

; A 64-bit installer, as the programs are; Wine runs it without its 32-bit half.
Target amd64-unicode
!include MUI2.nsh
!include FileFunc.nsh
!include Sections.nsh

!define SHORTCUT "$SMPROGRAMS\Ostrel.lnk"

Name "Ostrel"
OutFile "${OUTFILE}"
RequestExecutionLevel user
SetCompressor /SOLID lzma
ManifestDPIAware true
BrandingText "Ostrel ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "Ostrel"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "Ostrel installer"
VIAddVersionKey "CompanyName" "the Ostrel authors"
VIAddVersionKey "LegalCopyright" "Copyright 2026 the Ostrel authors"

!ifdef SIGN
    !finalize '${SIGN} "%1"'
    !uninstfinalize '${SIGN} "%1"'
!endif

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\ostrel-gui.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start Ostrel"

!insertmacro MUI_PAGE_LICENSE "${RELEASE_DIR}/LICENSE.txt"
Page custom ModePage ModePageLeave
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"
; Their functions make code, which may come only after SetCompressor.
!include "${__FILEDIR__}/user_path.nsh"
!include "${__FILEDIR__}/install_mode.nsh"
!include "${__FILEDIR__}/services.nsh"

; The one list of what is installed, for the installer to put in place and the uninstaller to take
; away again.
!macro RELEASE_FILES action
    !insertmacro ${action} "ostrel.exe"
    !insertmacro ${action} "ostrel-gui.exe"
    !insertmacro ${action} "ostrel-terminal.exe"
    !insertmacro ${action} "README.md"
    !insertmacro ${action} "LICENSE.txt"
    !insertmacro ${action} "THIRD-PARTY.txt"
!macroend
!macro INSTALL_FILE name
    File "${RELEASE_DIR}/${name}"
!macroend
!macro REMOVE_FILE name
    Delete "$INSTDIR\${name}"
!macroend

Section "Ostrel" section_programs
    SectionIn RO
    Call StopFolderServices
    SetOutPath "$INSTDIR"
    !insertmacro RELEASE_FILES INSTALL_FILE
    WriteUninstaller "$INSTDIR\uninstall.exe"
    Call StartFolderServices

    ; Started from the menu, the program's file dialogs open in the user's documents.
    SetOutPath "$DOCUMENTS"
    CreateShortCut "${SHORTCUT}" "$INSTDIR\ostrel-gui.exe" "" "$INSTDIR\ostrel-gui.exe" 0 \
        SW_SHOWNORMAL "" "Send files to and receive files from handheld terminals"
    SetOutPath "$INSTDIR"

    ; Apps & features lists the program for this user or for all, and removes it with the
    ; uninstaller.
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "Ostrel"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "the Ostrel authors"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\ostrel-gui.exe,0"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; Chosen by the user, never by default: ostrel and ostrel-terminal then start from any console.
Section /o "Add to PATH" section_path
    StrCpy $R0 "$INSTDIR"
    Call AddToUserPath
    Pop $0
    ; The entry that the uninstaller takes off again; none when the folder was on the PATH already.
    ${If} $0 = 1
        WriteRegStr SHCTX "${UNINSTALL_KEY}" "PathEntry" "$INSTDIR"
    ${EndIf}
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
    !insertmacro MUI_DESCRIPTION_TEXT ${section_programs} \
        "The command line, the desktop program and the simulated terminal, with a Start-menu entry."
    !insertmacro MUI_DESCRIPTION_TEXT ${section_path} \
        "Puts the programs on the PATH, for any console opened afterwards; the uninstaller takes them off."
!insertmacro MUI_FUNCTION_DESCRIPTION_END

Function .onInit
    Call ChooseMode
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/PATH" $1
    ${IfNot} ${Errors}
        !insertmacro SelectSection ${section_path}
    ${EndIf}
FunctionEnd

Function un.onInit
    Call un.ChooseMode
    Call un.RefuseWhileServicesRun
FunctionEnd

Section "Uninstall"
    !insertmacro RELEASE_FILES REMOVE_FILE
    Delete "$INSTDIR\uninstall.exe"
    ; Not /r: the folder stays while it holds the settings file or anything else of the user's.
    RMDir "$INSTDIR"
    Delete "${SHORTCUT}"
    ReadRegStr $R0 SHCTX "${UNINSTALL_KEY}" "PathEntry"
    ${If} $R0 != ""
        Call un.RemoveFromUserPath
    ${EndIf}
    DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd
