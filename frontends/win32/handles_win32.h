#pragma once

// The Win32 layer's own header. The project's headers come before the system's: the constants
// of procedures/platform.h carry the system's names and values, and the system's macros, defined
// later, then stand for the same numbers (procedure_bridge_win32.cpp checks that they agree).
#include "frontends/procedures/platform.h"

#include <windows.h>

// A window handle of the system is a Window of the procedures: the system keeps the value of
// every handle it gives out within 32 bits, so the number passes through unchanged.
inline HWND hwnd_of(Window window) {
    return static_cast<HWND>(LongToHandle(static_cast<LONG>(window)));
}
inline Window window_of(HWND hwnd) {
    return Window{static_cast<std::uint32_t>(HandleToLong(hwnd))};
}

// The program's instance, for its resources: the menu, the icon and the dialog templates.
HINSTANCE program_instance();
