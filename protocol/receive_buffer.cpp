#include "receive_buffer.h"

#include "base/trace.h"
#include "frames.h"
#include "line_causes.h"
#include "serial/port.h"
#include "state_trace.h"
#include "transfer_context.h"

void store_byte(ReceiveSide& receive, std::uint8_t byte) {
    if (receive.rcv_pos <= receive.rcv_limit) {
        receive.rcv_buffer[receive.rcv_pos++] = byte;
    } else {
        receive.rcv_overflow = 1;
    }
}

std::uint16_t ack_eot(TransferContext& ctx, std::uint8_t byte, std::uint16_t next) {
    const char* next_name = receive_state_names[next];
    if (byte == ACK) {
        trace(ctx, " #ack_eot(ACK,%s)", next_name);
    } else if (byte == EOT) {
        trace(ctx, " #ack_eot(cEOT,%s)", next_name);
    } else {
        trace(ctx, " #ack_eot(0x%02x,%s)?", static_cast<unsigned>(byte), next_name);
    }
    com_write(ctx, 1, &byte);
    ctx.receive.c_nakt = 0;
    return next;
}

std::uint16_t nak(TransferContext& ctx, std::uint16_t next, std::uint16_t limit,
                  ResultCode& result) {
    ReceiveSide& receive = ctx.receive;
    trace(ctx, " #nak(%s);c_nakt=%d", receive_state_names[limit], static_cast<int>(receive.c_nakt));
    com_write(ctx, 1, &NAK);
    if (++receive.c_nakt < NAK_LIMIT) {
        result = Er_NOERROR;
        return next;
    }
    result = Er_RXRETRY;
    note_damaged_texts(ctx,
                       receive.us <= US4
                           ? "the heading"
                           : record_text(receive.last_serial_no + 1, receive.rcv_serial_no),
                       NAK_LIMIT);
    return limit;
}
