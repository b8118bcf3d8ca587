#pragma once

#include <cstdint>

struct TransferContext;

// The longest record any file kind has: a data file's fields, with their count, fit in 255.
inline constexpr int MAX_RECORD_LEN = 254;

inline constexpr int RECORD_UNREADABLE = -1;
inline constexpr int RECORD_TOO_LONG = -2;

// Fills buffer with the heading text of the file being sent; its length, or 0 when the heading
// cannot be built. Resets the serial number.
int make_hd_text(TransferContext& ctx, std::uint8_t* buffer);
// Fills buffer with the data text of the next record; its length, RECORD_TOO_LONG or
// RECORD_UNREADABLE.
int make_dt_text(TransferContext& ctx, std::uint8_t* buffer);
