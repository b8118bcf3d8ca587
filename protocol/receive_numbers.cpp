#include "receive_numbers.h"

#include "base/trace.h"
#include "frames.h"

std::int32_t traced_serial_no(BaseContext& ctx, const std::uint8_t* src) {
    trace(ctx, " <get_serial_no()");
    const std::int32_t value = get_serial_no(src);
    trace(ctx, " >get_serial_no()=%05ld", static_cast<long>(value));
    return value;
}

std::int16_t traced_ddigits(BaseContext& ctx, const std::uint8_t* src) {
    trace(ctx, " <get_ddigits()");
    const std::int16_t value = get_ddigits(src);
    trace(ctx, " >get_ddigits()=%03d", static_cast<int>(value));
    return value;
}
