/*
 * Hands out WNDPROC where no system header has taken the name.
 */
#include "main_procedure.h"

#include "frontends/procedures/main_window.h"

WindowProc main_window_procedure() {
    return WNDPROC;
}
