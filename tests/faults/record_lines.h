#pragma once

#include <string>

// A data file for the transfers: `count` lines of `length` printable characters, each ending in
// CR LF, different from line to line and from seed to seed.
std::string record_lines(int count, int length, unsigned seed);
