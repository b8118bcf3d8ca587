#pragma once

#include "frontends/procedures/platform.h"

// The dialog procedures: each returns whether it handled the message.

// About box: OK or Cancel closes it.
ProcResult ABOUT(Window dialog, Message message, WParam wparam, LParam lparam);
// Settings for Communications.
ProcResult OPTION(Window dialog, Message message, WParam wparam, LParam lparam);
// Transmitting: the record counter and the Abort button.
ProcResult ABORT(Window dialog, Message message, WParam wparam, LParam lparam);
// Field Length: the lengths of a data file's fields, typed by the user.
ProcResult FLDINPUT(Window dialog, Message message, WParam wparam, LParam lparam);
// Serial Ports: the device each of COM1..COM4 is on this machine.
ProcResult PORTS(Window dialog, Message message, WParam wparam, LParam lparam);

inline constexpr int ID_FIELD_EDIT = 1023;
inline constexpr int ID_PROGRESS_TEXT = 1029;     // the Transmitting dialog's empty text
inline constexpr int ID_PORT_DEVICE_COM1 = 1030;  // to 1033 for COM4
inline constexpr int ID_ABOUT_VERSION = 1040;     // the About box's version line

// Where the Transmitting dialog draws its counter: its client area below the top 10 pixels.
extern Rect progress_rect;
inline constexpr int PROGRESS_TOP = 10;
