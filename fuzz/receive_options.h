#pragma once

#include <cstdint>
#include <optional>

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
inline constexpr std::uint64_t NEARLY_FULL_BYTES = 300;  // room for a record or two

// Puts the chosen disk in place of the transfer's real query (Disk::real keeps the real one).
void use_disk(FilesContext& ctx, Disk disk);
// The free bytes that the heading check sees on the chosen disk (-1 for a failing query);
// nothing for the real one, which may change while the run goes on.
std::optional<std::int64_t> free_bytes_of(Disk disk);
