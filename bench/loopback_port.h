#pragma once

// A TCP socket bound to a port of 127.0.0.1 that nothing holds, its number in `port`; -1 (and
// port 0) when there is none.
int bind_loopback(int& port);
