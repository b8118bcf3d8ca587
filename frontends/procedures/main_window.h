#pragma once

#include "frontends/procedures/platform.h"

// The main window's procedure: the message log in the client area, the settings read at
// creation and written at close, and the menu commands.
ProcResult WNDPROC(Window window, Message message, WParam wparam, LParam lparam);
