#pragma once

#include "frontends/procedures/platform.h"

// The main window's procedure, for the files that also see the system's headers, where its name
// is taken by the type of a window procedure.
WindowProc main_window_procedure();
