# What the folders' install rules share. Each rule names its component, one per package:
#   cli        ostrel: the command line, and the systemd units and files under /etc of a service
#   terminal   ostrel-terminal: the simulated terminal
#   gui        ostrel-gui: the desktop program
# and for each, <component>_dbgsym: the debug symbols of its program. cmake --install installs them
# all; cmake/packaging.cmake makes one package of each.
include(GNUInstallDirs)

# A program, stripped, in the component's package, and its debug symbols in <component>_dbgsym.
function(ostrel_install_program target component)
    install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ${component})
    if(WIN32)
        return()
    endif()
    set(script ${PROJECT_SOURCE_DIR}/cmake/debug_symbols.cmake)
    install(CODE "include(\"${script}\")
ostrel_strip_installed(\"${CMAKE_OBJCOPY}\" \"${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:${target}>\")"
            COMPONENT ${component})
    install(CODE "include(\"${script}\")
ostrel_install_debug_symbols(\"${CMAKE_OBJCOPY}\" \"${CMAKE_READELF}\" \"$<TARGET_FILE:${target}>\"
                             \"${CMAKE_BINARY_DIR}/debug-symbols\")"
            COMPONENT ${component}_dbgsym)
endfunction()

# Gzips a file at build time, with neither its name nor a time stamp in the header, so that two
# builds give the same bytes; output_var names the .gz.
function(ostrel_gzip file output_var)
    get_filename_component(name ${file} NAME)
    set(copy ${CMAKE_BINARY_DIR}/gz/${name})
    add_custom_command(
        OUTPUT ${copy}.gz
        COMMAND ${CMAKE_COMMAND} -E copy ${file} ${copy}
        COMMAND gzip -9nf ${copy}
        DEPENDS ${file}
        VERBATIM)
    add_custom_target(gzip_${name} ALL DEPENDS ${copy}.gz)
    set(${output_var} ${copy}.gz PARENT_SCOPE)
endfunction()

# A man page carries the project's version: docs/man/<name>.1.in is made into the build's man/
# folder and installed from there, gzipped. Windows has neither man pages nor bash.
function(ostrel_install_man_page name component)
    set(page ${PROJECT_BINARY_DIR}/man/${name}.1)
    configure_file(${PROJECT_SOURCE_DIR}/docs/man/${name}.1.in ${page} @ONLY)
    if(WIN32)
        return()
    endif()
    ostrel_gzip(${page} gzipped)
    install(FILES ${gzipped} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${component})
endfunction()

# bash-completion finds a program's completion by the program's name.
function(ostrel_install_completion program component)
    if(WIN32)
        return()
    endif()
    install(FILES ${PROJECT_SOURCE_DIR}/completions/ostrel
            DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
            RENAME ${program} COMPONENT ${component})
endfunction()

# A systemd unit of the command line's package; in the package, in /usr/lib/systemd/system.
set(OSTREL_SYSTEMD_UNIT_DIR lib/systemd/system CACHE STRING
    "Folder of the systemd units, under the install prefix unless absolute")
function(ostrel_install_systemd_unit unit)
    install(FILES ${unit} DESTINATION ${OSTREL_SYSTEMD_UNIT_DIR} COMPONENT cli)
    set_property(GLOBAL APPEND PROPERTY OSTREL_CLI_SYSTEMD_UNITS ${unit})
endfunction()

# A file of the command line's package under /etc, which the administrator edits: the package marks
# it as a configuration file, so that an upgrade or a removal keeps the edits. `path` is absolute,
# such as /etc/default/ostrel-receive.
function(ostrel_install_config_file file path)
    get_filename_component(folder ${path} DIRECTORY)
    get_filename_component(name ${path} NAME)
    install(FILES ${file} DESTINATION ${folder} RENAME ${name} COMPONENT cli)
    set_property(GLOBAL APPEND PROPERTY OSTREL_CLI_CONFIG_FILES ${path})
endfunction()
