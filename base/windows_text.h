#pragma once

#include <string>

// Windows: the system's own words for one of its error codes (GetLastError), as part of a
// sentence: no capital first, no full stop and line end after.
std::string windows_text(unsigned long error);
