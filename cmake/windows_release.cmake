# `cmake --build build-windows --target windows_release` makes ostrel-windows-x64.zip: the
# programs, the README and a sample OSTREL.INI, in one folder that runs where it is unpacked.
set(release_name ostrel-windows-x64)
set(release_dir ${CMAKE_BINARY_DIR}/${release_name})
set(release_zip ${CMAKE_BINARY_DIR}/${release_name}.zip)

set(release_programs ostrel ostrel-terminal)
if(TARGET ostrel-gui)
    list(APPEND release_programs ostrel-gui)
endif()
set(copy_programs)
foreach(program IN LISTS release_programs)
    list(APPEND copy_programs COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${program}> ${release_dir}/)
endforeach()

add_custom_command(
    OUTPUT ${release_zip}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${release_dir} ${release_zip}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${release_dir}
    ${copy_programs}
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/README.md ${release_dir}/README.md
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_LIST_DIR}/windows/OSTREL.INI ${release_dir}/OSTREL.INI
    COMMAND ${CMAKE_COMMAND} -E tar cf ${release_zip} --format=zip ${release_name}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    DEPENDS ${release_programs} ${PROJECT_SOURCE_DIR}/README.md ${CMAKE_CURRENT_LIST_DIR}/windows/OSTREL.INI
    COMMENT "Packing ${release_name}.zip"
    VERBATIM)
add_custom_target(windows_release DEPENDS ${release_zip})
