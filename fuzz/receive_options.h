#pragma once

#include <cstdint>
#include <optional>

#include "files/free_space.h"

struct FilesContext;

// The settings that shape a receive, taken from one option byte of a fuzz input.
inline constexpr std::uint8_t OPTION_BCC = 0x01;
inline constexpr std::uint8_t OPTION_SERIAL = 0x02;
inline constexpr std::uint8_t OPTION_BINARY = 0x04;
inline constexpr std::uint8_t OPTION_TRACE = 0x08;

// Sets the BCC, the serial numbers, binary mode and the trace of the transfer from the option
// bits.
void apply_line_options(FilesContext& ctx, std::uint8_t options);

// What the free-space query answers during the run.
enum class Disk : std::uint8_t { real, failing, nearly_full, roomy };
// Two blocks: room for a record or two beside the description, or for a few more in the room
// of an older file of one block written over.
inline constexpr FreeSpace NEARLY_FULL{512, 256};

// Puts the chosen disk in place of the transfer's real query (Disk::real keeps the real one).
void use_disk(FilesContext& ctx, Disk disk);
// The room that the heading check sees on the chosen disk; nothing for a failing query, nor for
// the real one, which may change while the run goes on.
std::optional<FreeSpace> free_space_of(Disk disk);
