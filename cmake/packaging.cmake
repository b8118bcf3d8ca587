# The Debian packages, made by CPack from the install rules, one package per component (see
# cmake/install_rules.cmake):
#   cmake --build build --target package
# writes into build/packages/ ostrel, ostrel-terminal and ostrel-gui, each with its debug symbols in
# a package of its own (-dbgsym). The version is the project's.
set(OSTREL_PACKAGE_CONTACT "The Ostrel authors <authors@ostrel.org>" CACHE STRING
    "Maintainer of the Debian packages")

set(debian_dir ${PROJECT_SOURCE_DIR}/packaging/debian)
ostrel_gzip(${debian_dir}/changelog changelog_gz)

set(package_cli ostrel)
set(package_terminal ostrel-terminal)
set(package_gui ostrel-gui)
set(programs cli terminal)
if(TARGET ostrel-gui)
    list(APPEND programs gui)
endif()
set(components)
foreach(program IN LISTS programs)
    set(package ${package_${program}})
    string(TOUPPER ${program} name)
    list(APPEND components ${program} ${program}_dbgsym)
    # Debug packages as Debian's own: <package>-dbgsym in the section debug, for that very build.
    set(CPACK_DEBIAN_${name}_DBGSYM_PACKAGE_NAME ${package}-dbgsym)
    set(CPACK_DEBIAN_${name}_DBGSYM_PACKAGE_SECTION debug)
    set(CPACK_DEBIAN_${name}_DBGSYM_PACKAGE_DEPENDS "${package} (= ${PROJECT_VERSION})")
    set(CPACK_DEBIAN_${name}_DBGSYM_PACKAGE_SHLIBDEPS OFF)
    set(CPACK_DEBIAN_${name}_DBGSYM_DESCRIPTION "debug symbols for ${package}
What a debugger needs to show the source of the program in ${package},
which holds it stripped.")
    install(FILES ${debian_dir}/copyright ${changelog_gz}
            DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${program})
    install(FILES ${debian_dir}/copyright ${changelog_gz}
            DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package}-dbgsym COMPONENT ${program}_dbgsym)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ostrel)
set(CPACK_PACKAGE_CONTACT ${OSTREL_PACKAGE_CONTACT})
set(CPACK_OUTPUT_FILE_PREFIX packages)
set(CPACK_COMPONENTS_ALL ${components})
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SOURCE ostrel)
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# Dependencies from the libraries that the programs link (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The newest changelog entry must be this version.
set(CPACK_OSTREL_CHANGELOG ${debian_dir}/changelog)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/check_changelog.cmake)

# Every description ends with what the three packages are; the first line is the synopsis.
set(about_ostrel [=[
Ostrel sends files to handheld data-collection terminals and receives files
from them over a serial line (RS-232, today usually a USB-serial adapter), one
file at a time, with the terminals' ENQ/ACK/NAK/EOT protocol: a heading text
that names the file, one data text per fixed-length record, an optional block
check character and optional serial numbers. Data files carry their field
lengths in a .FLD file beside them, which Ostrel writes after a receive. A
failed receive never leaves a partial file and never touches an older file of
the same name.

The command line is in the package ostrel, the desktop program in ostrel-gui,
and a simulated terminal, for trying Ostrel without hardware, in
ostrel-terminal.]=])

set(CPACK_DEBIAN_CLI_PACKAGE_NAME ${package_cli})
set(CPACK_DEBIAN_CLI_DESCRIPTION
    "file transfer with handheld terminals over a serial line
This package holds ostrel, the command line: ostrel send and ostrel receive
move one file, ostrel ports lists the serial devices and ostrel demo shows a
transfer with the simulated terminal. It needs no graphical libraries, for
servers and scripts.

${about_ostrel}")
# ostrel demo runs the simulated terminal.
set(CPACK_DEBIAN_CLI_PACKAGE_RECOMMENDS ${package_terminal})
# The libraries that ostrel loads when it first reaches a database, which dpkg-shlibdeps cannot
# see.
if(OSTREL_DATABASES)
    set(CPACK_DEBIAN_CLI_PACKAGE_DEPENDS "libsqlite3-0, libpq5")
endif()
# What ostrel_install_config_file put under /etc: dpkg keeps the administrator's edits of them.
get_property(config_files GLOBAL PROPERTY OSTREL_CLI_CONFIG_FILES)
if(config_files)
    list(JOIN config_files "\n" conffiles)
    file(WRITE ${CMAKE_BINARY_DIR}/debian-cli/conffiles "${conffiles}\n")
    list(APPEND CPACK_DEBIAN_CLI_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/debian-cli/conffiles)
endif()
# With the units of ostrel_install_systemd_unit, systemd reloads after an install, upgrade or
# removal, the receivers stop on removal and start again after an upgrade.
get_property(units GLOBAL PROPERTY OSTREL_CLI_SYSTEMD_UNITS)
if(units)
    list(APPEND CPACK_DEBIAN_CLI_PACKAGE_CONTROL_EXTRA ${debian_dir}/postinst ${debian_dir}/prerm
         ${debian_dir}/postrm)
    set(CPACK_DEBIAN_CLI_PACKAGE_CONTROL_STRICT_PERMISSION ON)
endif()

set(CPACK_DEBIAN_TERMINAL_PACKAGE_NAME ${package_terminal})
set(CPACK_DEBIAN_TERMINAL_DESCRIPTION
    "simulated handheld terminal for trying and testing Ostrel
ostrel-terminal speaks the terminal's side of the line protocol on a serial
device or on a pseudo-terminal of its own, and prints one line for every event
it sees. It can refuse texts, give up, fall silent, spoil block checks and
flip bits on the line, for testing how a transfer copes with faults.

${about_ostrel}")

set(CPACK_DEBIAN_GUI_PACKAGE_NAME ${package_gui})
set(CPACK_DEBIAN_GUI_DESCRIPTION
    "desktop program for file transfer with handheld terminals
ostrel-gui shows one line per transfer in its main window. Its menus send and
receive a file, set the line and the protocol options and the device of each
COM port; the Transmitting dialog counts the records and aborts a transfer. It
shares the settings file with the command line.

${about_ostrel}")
# ostrel-gui --demo runs the simulated terminal.
set(CPACK_DEBIAN_GUI_PACKAGE_RECOMMENDS ${package_terminal})

include(CPack)
