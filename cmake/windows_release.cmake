# `cmake --build build-windows --target windows_release` makes ostrel-<version>-windows-x64.zip:
# the programs, the README, the licences and a sample OSTREL.INI, in one folder that runs where it
# is unpacked. `--target windows_installer` makes ostrel-<version>-windows-x64-setup.exe of the same
# files (packaging/windows/ostrel.nsi), without the sample: the programs write their settings file
# when they first close.
set(release_name ostrel-${PROJECT_VERSION}-windows-x64)
set(release_dir ${CMAKE_BINARY_DIR}/${release_name})
set(release_zip ${CMAKE_BINARY_DIR}/${release_name}.zip)
set(OSTREL_INSTALLER ${CMAKE_BINARY_DIR}/${release_name}-setup.exe)

# A command that signs the Windows program it is given in place, such as
# packaging/windows/sign.sh; the programs, the installer and its uninstaller are then signed.
set(OSTREL_SIGN_COMMAND "" CACHE FILEPATH "Signs a Windows program in place (empty: no signing)")

set(release_programs ostrel ostrel-terminal)
if(TARGET ostrel-gui)
    list(APPEND release_programs ostrel-gui)
endif()
set(copy_programs)
# Stripped of the debug sections that the static runtime libraries bring, more than half the size.
foreach(program IN LISTS release_programs)
    set(copy ${release_dir}/$<TARGET_FILE_NAME:${program}>)
    list(APPEND copy_programs COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${program}> ${copy}
                              COMMAND ${CMAKE_STRIP} ${copy})
    if(OSTREL_SIGN_COMMAND)
        list(APPEND copy_programs COMMAND ${OSTREL_SIGN_COMMAND} ${copy})
    endif()
endforeach()

# The README and the licences with CR LF line ends, the licences named .txt.
set(release_texts)
foreach(text README.md LICENSE packaging/windows/THIRD-PARTY.txt)
    get_filename_component(name ${text} NAME_WE)
    get_filename_component(extension ${text} LAST_EXT)
    if(NOT extension)
        set(extension .txt)
    endif()
    set(copy ${CMAKE_BINARY_DIR}/release-texts/${name}${extension})
    add_custom_command(
        OUTPUT ${copy}
        COMMAND ${CMAKE_COMMAND} -DINPUT=${PROJECT_SOURCE_DIR}/${text} -DOUTPUT=${copy}
                -P ${CMAKE_CURRENT_LIST_DIR}/windows_text.cmake
        DEPENDS ${PROJECT_SOURCE_DIR}/${text} ${CMAKE_CURRENT_LIST_DIR}/windows_text.cmake
        VERBATIM)
    list(APPEND release_texts ${copy})
endforeach()

set(release_folder_stamp ${CMAKE_BINARY_DIR}/${release_name}.stamp)
add_custom_command(
    OUTPUT ${release_folder_stamp}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${release_dir}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${release_dir}
    ${copy_programs}
    COMMAND ${CMAKE_COMMAND} -E copy ${release_texts} ${release_dir}/
    COMMAND ${CMAKE_COMMAND} -E touch ${release_folder_stamp}
    DEPENDS ${release_programs} ${release_texts}
            ${OSTREL_SIGN_COMMAND}
    COMMENT "Gathering the release's files in ${release_name}"
    VERBATIM)

add_custom_command(
    OUTPUT ${release_zip}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${release_zip} ${release_name}-zip
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${release_dir} ${release_name}-zip/${release_name}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_LIST_DIR}/windows/OSTREL.INI
            ${release_name}-zip/${release_name}/OSTREL.INI
    COMMAND ${CMAKE_COMMAND} -E chdir ${release_name}-zip
            ${CMAKE_COMMAND} -E tar cf ${release_zip} --format=zip ${release_name}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    DEPENDS ${release_folder_stamp} ${CMAKE_CURRENT_LIST_DIR}/windows/OSTREL.INI
    COMMENT "Packing ${release_name}.zip"
    VERBATIM)
add_custom_target(windows_release DEPENDS ${release_zip})

find_program(MAKENSIS makensis)
if(NOT MAKENSIS)
    message(STATUS "makensis not found: no windows_installer target (scripts/setup.sh installs it)")
    return()
endif()
# makensis with what makes the installer of the release folder, but for the output file, the signing
# command and the script, which must come last.
set(OSTREL_NSIS_SCRIPT ${PROJECT_SOURCE_DIR}/packaging/windows/ostrel.nsi)
set(OSTREL_MAKE_INSTALLER ${MAKENSIS} -V2 -DVERSION=${PROJECT_VERSION} -DRELEASE_DIR=${release_dir}
    -DICON=${PROJECT_SOURCE_DIR}/resources/ostrel.ico)
set(sign_define)
if(OSTREL_SIGN_COMMAND)
    set(sign_define -DSIGN=${OSTREL_SIGN_COMMAND})
endif()
add_custom_command(
    OUTPUT ${OSTREL_INSTALLER}
    COMMAND ${OSTREL_MAKE_INSTALLER} -DOUTFILE=${OSTREL_INSTALLER} ${sign_define}
            ${OSTREL_NSIS_SCRIPT}
    DEPENDS ${release_folder_stamp} ${OSTREL_NSIS_SCRIPT} ${PROJECT_SOURCE_DIR}/resources/ostrel.ico
            ${PROJECT_SOURCE_DIR}/packaging/windows/user_path.nsh
            ${PROJECT_SOURCE_DIR}/packaging/windows/install_mode.nsh
            ${PROJECT_SOURCE_DIR}/packaging/windows/services.nsh
    COMMENT "Building ${release_name}-setup.exe"
    VERBATIM)
add_custom_target(windows_installer DEPENDS ${OSTREL_INSTALLER})
