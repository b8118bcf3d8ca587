#pragma once

// Serves the outside world between polls. When the port was found empty since the last call, the
// front end may block until the port is readable, the timer is due or an event arrives.
void dispatch_pending();
// The same for a loop that waits for the timer alone: it may always block until the timer is due.
void dispatch_until_timer();
