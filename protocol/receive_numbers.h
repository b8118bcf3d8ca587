#pragma once

#include <cstdint>

struct BaseContext;

// The readers of the line format, with the trace lines that the receive side writes around them.
std::int32_t traced_serial_no(BaseContext& ctx, const std::uint8_t* src);
std::int16_t traced_ddigits(BaseContext& ctx, const std::uint8_t* src);
