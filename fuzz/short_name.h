#pragma once

#include <cstdint>
#include <string>

// The 8.3 rules written out again from their character sets, apart from the class table that the
// program uses, so that the fuzz targets can judge what the program accepted.

// A character that may stand anywhere in a base name or an extension (the blank aside).
bool is_name_char(char c);
// A character that may begin a base name.
bool is_first_name_char(char c);

// A base name and an extension as they are once the name check has passed them: 1 to 8
// characters, capitals only, blanks only at the end; the extension empty, or a dot and up to
// three such characters.
bool is_checked_short_name(const std::string& fname, const std::string& ext);

// The 12-character name field of a heading: a base name of 1 to 8 characters without blanks,
// the first one fit to begin a name, an optional dot with up to three more, then blanks only.
// Letters of either case. Gives the base name and the extension (with its dot).
bool read_name_field(const std::string& field, std::string& base, std::string& ext);

// Lower-case ASCII letters made capitals, nothing else changed.
std::string ascii_capitals(std::string text);

// 1, 2, 3 for ".PD3", ".EX3", ".FN3" exactly, else 0.
std::uint16_t kind_by_ext(const std::string& ext);
