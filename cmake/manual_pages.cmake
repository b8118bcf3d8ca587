# The manual pages carry the project's version: each is made from its template in docs/man/ into
# the build's man/ folder, and installed from there.
function(ostrel_manual_page name)
    set(page ${PROJECT_BINARY_DIR}/man/${name}.1)
    configure_file(${PROJECT_SOURCE_DIR}/docs/man/${name}.1.in ${page} @ONLY)
    install(FILES ${page} DESTINATION share/man/man1)
endfunction()
