#pragma once

#include <string>
#include <vector>

#include "terminal/exchange.h"

// Writes the records as lines ending in CR LF to `name` in `dir`, byte for byte. The file
// appears whole or not at all: it is written beside under a temporary name and renamed into
// place. Returns "" on success, else what went wrong.
std::string store_records(const std::string& dir, const std::string& name,
                          const std::vector<Bytes>& records);
