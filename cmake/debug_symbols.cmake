# Run at install time (install(CODE) of ostrel_install_program): the installed program loses its
# debug symbols, which go to a file of their own, named by the program's build ID as debuggers look
# it up. Both come from the same linked program, so the IDs agree.

# Strips the program installed at `installed` (under the install prefix) as a package wants it:
# no symbols that linking does not need, and no compiler version notes.
function(ostrel_strip_installed objcopy installed)
    execute_process(
        COMMAND ${objcopy} --strip-unneeded --remove-section=.comment --remove-section=.note
                "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${installed}"
        COMMAND_ERROR_IS_FATAL ANY)
endfunction()

# Installs the debug symbols of `program` as lib/debug/.build-id/xx/yyyy.debug under the prefix.
function(ostrel_install_debug_symbols objcopy readelf program scratch_dir)
    execute_process(COMMAND ${readelf} --notes ${program} OUTPUT_VARIABLE notes
                    COMMAND_ERROR_IS_FATAL ANY)
    if(NOT notes MATCHES "Build ID: ([0-9a-f][0-9a-f])([0-9a-f]+)")
        message(FATAL_ERROR "${program} has no build ID to name its debug symbols by")
    endif()
    set(folder ${CMAKE_MATCH_1})
    set(name ${CMAKE_MATCH_2}.debug)
    file(MAKE_DIRECTORY ${scratch_dir})
    execute_process(
        COMMAND ${objcopy} --only-keep-debug --compress-debug-sections ${program}
                ${scratch_dir}/${name}
        COMMAND_ERROR_IS_FATAL ANY)
    file(INSTALL ${scratch_dir}/${name}
         DESTINATION "${CMAKE_INSTALL_PREFIX}/lib/debug/.build-id/${folder}"
         PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endfunction()
