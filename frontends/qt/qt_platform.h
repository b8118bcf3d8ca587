#pragma once

#include <optional>

// The exit code given to post_quit_message, once it was called: start-up may end the program
// before the event loop runs.
std::optional<int> quit_posted();

// The program's event loop, until post_quit_message. A quit posted while it does not run only
// marks the program as ending, so that windows made and destroyed outside it (the GUI tests')
// leave Qt's later event loops working.
int run_message_loop();
