# The Windows build: the command line and the simulated terminal over the Win32 services, no Qt.
set(OSTREL_GUI OFF CACHE BOOL "Build the Qt desktop program" FORCE)
set(CLI11_DIR ${CMAKE_CURRENT_LIST_DIR}/windows CACHE PATH "CLI11 for the Windows build" FORCE)

# Windows 7 is the oldest system that has every call the *_win32.cpp files make.
add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)

# -O1: a serial line at 19200 baud never misses what -O3 adds, and the build of everything,
# tests included, takes a fifth less time.
set(CMAKE_CXX_FLAGS_RELEASE "-O1 -DNDEBUG" CACHE STRING "Flags of the Windows release build" FORCE)
