#include "send_wait.h"

#include <algorithm>

#include "frames.h"
#include "serial/dispatch.h"
#include "serial/port.h"
#include "serial/timer.h"
#include "transfer_context.h"

namespace {

constexpr std::uint16_t BITS_PER_BYTE = 10;
constexpr std::uint32_t TICKS_PER_SECOND = 100;

AnswerHandler handler_for(const AnswerRow& row, std::int16_t byte) {
    switch (byte) {
        case ACK:
            return row.ack;
        case NAK:
            return row.nak;
        case EOT:
            return row.eot;
        default:
            return nullptr;
    }
}

}  // namespace

std::uint16_t text_timeout(const CommSettings& comm, int length) {
    // Unsigned 16-bit arithmetic as the line has always used it. The rate alone is kept whole,
    // so that rates above 65535 baud give a sensible wait; below that nothing changes.
    const auto line_bits = static_cast<std::uint16_t>(length * BITS_PER_BYTE);
    const std::uint32_t bits_per_tick =
        std::max<std::uint32_t>(comm.baud_rate / TICKS_PER_SECOND, 1);
    return static_cast<std::uint16_t>(line_bits / bits_per_tick + ANSWER_TICKS);
}

void choose(TransferContext& ctx, std::uint16_t next) {
    ctx.send_state.ds = next;
    ctx.send_state.chosen = true;
}

void wait_answer(TransferContext& ctx, const AnswerRow& row) {
    SendState& send_state = ctx.send_state;
    send_state.chosen = false;
    while (!send_state.chosen) {
        if (port_look(ctx) > 0) {
            const std::int16_t byte = com_getc(ctx);
            // A byte with a line error comes as a negative value, which names no handler.
            if (AnswerHandler handler = handler_for(row, byte)) {
                handler(ctx);
            }
            continue;
        }
        const bool device_gone = dispatch_pending(ctx) == WaitEnd::gone;
        if (ctx.abort_request.asked()) {
            row.abort(ctx);
        } else if (ctx.timer.timer_expired || device_gone) {
            row.timeout(ctx);
        }
    }
}
