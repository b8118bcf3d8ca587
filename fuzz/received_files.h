#pragma once

#include <optional>
#include <string>

#include "target_dir.h"

// After a receive that succeeded: the target directory holds the older files, the received file
// in place of any older one of its name and, for a data file, the description beside it. The
// file is as long as the announced records make it; the description names the file and gives its
// size, the announced record count and the field lengths, and reading it back gives those
// lengths. contents, when given, is what the file must hold. Takes the name, the kind, the
// layout and the record count from the receive's globals, and leaves the transfer's globals
// changed.
void check_received(const TargetDir& target, const std::optional<std::string>& contents);
