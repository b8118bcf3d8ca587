#pragma once

#include "handles_win32.h"

// The system calls its own window and dialog procedures; these run the program's procedures in
// their place with the message as it came. Around WM_PAINT they begin and end the painting, so
// that the procedure's drawing goes onto the area being repainted.

// What a window class's procedure does for the program's procedure of that window.
LRESULT run_window_procedure(WindowProc procedure, HWND window, UINT message, WPARAM wparam,
                             LPARAM lparam);

// The dialog procedure of every dialog made from a template: the program's procedure comes as
// the creation parameter of DialogBoxParam or CreateDialogParam.
INT_PTR CALLBACK dialog_procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
inline LPARAM dialog_parameter(WindowProc procedure) {
    return reinterpret_cast<LPARAM>(procedure);
}

// The device context of the painting that is under way in this window, or nullptr.
HDC painting_dc(HWND window);
