#pragma once

#include <optional>
#include <string>
#include <string_view>

// Why the running command failed, where the program knows it: one line
// "ostrel: WHAT: CAUSE" or "ostrel: WHAT: CAUSE; HINT", which the front end shows below the
// result line. WHAT names the file or device, CAUSE is what the system said.

// Keeps the first cause noted since the last take: the first failure is the one that ends a
// command, and what fails after it (the clean-up) only follows from it.
void note_cause(std::string_view what, std::string_view cause, std::string_view hint = {});

// The line of the cause noted, if any, and forgets it.
std::optional<std::string> take_cause_line();

// The same form for a line that a front end writes at once (a settings file it cannot read).
std::string cause_line(std::string_view what, std::string_view cause, std::string_view hint = {});

// The hint of a settings file that cannot be read.
inline constexpr const char* BUILT_IN_SETTINGS = "the built-in settings are used";
