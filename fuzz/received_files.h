#pragma once

#include <optional>
#include <string>

#include "target_dir.h"

struct TransferContext;

// After a receive that succeeded: the target directory holds the older files, the received file
// in place of any older one of its name and, for a data file, the description beside it. The
// file is as long as the announced records make it; the description names the file and gives its
// size, the announced record count and the field lengths, and reading it back gives those
// lengths. contents, when given, is what the file must hold. Takes the name, the kind, the
// layout, the mode and the record count from the receive's context.
void check_received(const TransferContext& ctx, const TargetDir& target,
                    const std::optional<std::string>& contents);

// After a receive whose end failed once the terminal was told that every record is stored: what
// it kept is the received file, as long as the announced records make it, and for a data file its
// description, which names the file and gives the kept file's size, the announced record count and
// the field lengths.
void check_kept(const TransferContext& ctx, const Files& kept);
