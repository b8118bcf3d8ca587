# Every seam to the operating system has one source file per system: name_win32.cpp for
# Windows, and for the POSIX systems the files named after POSIX (or matching *_posix.cpp and
# posix_*.cpp). ostrel_platform_sources(sources POSIX a.cpp b.cpp) keeps in the list `sources`
# (full paths, as file(GLOB) gives them) only the files of the system being built for.
function(ostrel_platform_sources list_var)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "POSIX")
    set(kept)
    foreach(source IN LISTS ${list_var})
        get_filename_component(name ${source} NAME)
        set(posix_only FALSE)
        if(name IN_LIST arg_POSIX OR name MATCHES "_posix\\.cpp$" OR name MATCHES "^posix_")
            set(posix_only TRUE)
        endif()
        if(WIN32)
            if(NOT posix_only)
                list(APPEND kept ${source})
            endif()
        elseif(NOT name MATCHES "_win32\\.cpp$")
            list(APPEND kept ${source})
        endif()
    endforeach()
    set(${list_var} ${kept} PARENT_SCOPE)
endfunction()
