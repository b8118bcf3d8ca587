#pragma once

#include "program_settings.h"

// The program's loaded settings: loaded at start (settings_file.h) and changed only through the
// functions of this folder, as the Settings and Ports dialogs change them. A command takes what
// its transfers need from them when it makes their context; no layer below reads them again.
extern ProgramSettings settings;
