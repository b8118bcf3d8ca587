#pragma once

#include "profile_file.h"

// "Verbose" of section "Secrets" into settings.verbose: 2 turns the trace on, anything else is 1.
// It is never written, so it stays as the user set it.
void load_verbose(const Profile& profile);
