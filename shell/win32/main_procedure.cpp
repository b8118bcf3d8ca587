/*
 * Gives callers WNDPROC as a value of type WindowProc.
 */
#include "main_procedure.h"

#include "shell/procedures/main_window.h"

WindowProc main_window_procedure() {
    return WNDPROC;
}
