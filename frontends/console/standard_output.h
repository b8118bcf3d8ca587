#pragma once

#include <string_view>

// Writes the bytes to standard output as they are: no line end is translated on the way, so that
// CSV keeps its CR LF on every system. False when not all of them could be written.
bool write_standard_output(std::string_view bytes);
