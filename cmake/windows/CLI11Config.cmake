# CLI11 is header-only. The system's own package points its include directory at /usr/include,
# which must not reach the cross compiler (its glibc headers would shadow the MinGW ones), so the
# Windows build sees the CLI folder alone, through a link in the build tree.
if(NOT TARGET CLI11::CLI11)
    set(cli11_include ${CMAKE_BINARY_DIR}/cli11-include)
    file(MAKE_DIRECTORY ${cli11_include})
    file(CREATE_LINK /usr/include/CLI ${cli11_include}/CLI SYMBOLIC)
    add_library(CLI11::CLI11 INTERFACE IMPORTED GLOBAL)
    set_target_properties(CLI11::CLI11 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${cli11_include})
endif()
set(CLI11_FOUND TRUE)
