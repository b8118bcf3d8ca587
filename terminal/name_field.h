#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The heading's 12-character name field: a short name in capitals (a base name of 1 to 8
// characters, optionally a dot and up to 3 more), filled with blanks. Returns the name, or ""
// when the field breaks these rules. Only such names are ever used as a file name here.
std::string read_name_field(const std::uint8_t* field);

// The extension of a name with its dot, or "" when it has none.
std::string_view extension_of(std::string_view name);
