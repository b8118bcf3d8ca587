#pragma once

// Windows: the system's calls say why they failed through GetLastError, the callers of the
// file and settings layers read errno. Sets errno from the last error, in the few classes the
// program tells apart (missing, denied, taken, full; anything else an I/O error).
void set_errno_from_system();
