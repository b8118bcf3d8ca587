#include "send_wait.h"

#include <algorithm>

#include "base/transfer_progress.h"
#include "frames.h"
#include "send_state.h"
#include "serial/dispatch.h"
#include "serial/port.h"
#include "serial/timer.h"
#include "settings/settings.h"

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

std::uint16_t text_timeout(int length) {
    // Unsigned 16-bit arithmetic as the line has always used it. The rate alone is kept whole,
    // so that rates above 65535 baud give a sensible wait; below that nothing changes.
    const auto line_bits = static_cast<std::uint16_t>(length * BITS_PER_BYTE);
    const std::uint32_t bits_per_tick =
        std::max<std::uint32_t>(settings.comm.baud_rate / TICKS_PER_SECOND, 1);
    return static_cast<std::uint16_t>(line_bits / bits_per_tick + ANSWER_TICKS);
}

void choose(std::uint16_t next) {
    send_state.ds = next;
    send_state.chosen = true;
}

void wait_answer(const AnswerRow& row) {
    send_state.chosen = false;
    while (!send_state.chosen) {
        if (com_pending() > 0) {
            const std::int16_t byte = com_getc();
            // A byte with a line error comes as a negative value, which names no handler.
            if (AnswerHandler handler = handler_for(row, byte)) {
                handler();
            }
            continue;
        }
        dispatch_pending();
        if (progress.abort_request != 0) {
            row.abort();
        } else if (timer.timer_expired) {
            row.timeout();
        }
    }
}
