#pragma once

#include <windows.h>

// A service's answer to the console events that the system sends every process: a user who logs
// off ends the programs of the session, and the system tells the others too, whose default is to
// end as well; a service goes on (TRUE: handled). The shutdown comes as the service control
// manager's control. Every other event goes on to the next handler (FALSE).
BOOL WINAPI service_console_event(DWORD event);
