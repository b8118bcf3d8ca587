#pragma once

// The program's main message loop, until the quit message: while the Transmitting dialog exists
// the dialog manager sees each message first. Returns the quit message's exit code.
int run_message_loop();
