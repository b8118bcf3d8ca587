# Run by CPack before it packs: a package whose newest changelog entry is another version than the
# project's would tell its users of changes that it does not hold.
file(STRINGS ${CPACK_OSTREL_CHANGELOG} newest LIMIT_COUNT 1)
if(NOT newest MATCHES "^[a-z0-9.+-]+ \\(([^)]+)\\)")
    message(FATAL_ERROR "${CPACK_OSTREL_CHANGELOG}: the first line names no version: ${newest}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL CPACK_PACKAGE_VERSION)
    message(FATAL_ERROR "${CPACK_OSTREL_CHANGELOG} begins with version ${CMAKE_MATCH_1}, the "
                        "project is ${CPACK_PACKAGE_VERSION}: add an entry for this version")
endif()
