#pragma once

#include <string>
#include <string_view>

#include "base/cause.h"

// A usage error ends a program with the status of sysexits' EX_USAGE, before any port is opened.
inline constexpr int EXIT_USAGE = 64;

// The one line of a usage error, as every program of the package says it:
// "PROGRAM: WHAT: CAUSE; HINT" (what is wrong, and what is allowed or where to look).
std::string usage_line(std::string_view program, const Cause& cause);

// Writes that line on standard error and returns EXIT_USAGE.
int usage_error(std::string_view program, const Cause& cause);
