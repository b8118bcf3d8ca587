#pragma once

#include <cstdint>
#include <string_view>

// A value of the settings file, read as the system's own profile functions read it, so that a
// file moved from one system to another gives the same settings.

// One pair of matching quotes (" or ') around the whole value is no part of it; a lone quote, or
// two that differ, are.
std::string_view profile_unquoted(std::string_view value);

// The integer at the start of a value: blanks before it, an optional sign, then decimal digits,
// or hexadecimal ones after "0x", octal after "0o", binary after "0b". It ends at the first
// character that is no digit of its base, wraps around modulo 2^32, and is 0 when no digit
// comes.
std::uint32_t profile_number(std::string_view value);
