#include "state_trace.h"

#include "base/trace.h"
#include "transfer_context.h"

const char* const receive_state_names[RECEIVE_STATE_COUNT] = {
    "US1", "US2", "US3", "US4", "US5", "US6", "US7", "US8", "US9", "US10", "UQ"};
const char* const send_state_names[SEND_STATE_COUNT] = {"DS1", "DS2", "DS3", "DS4",
                                                        "DS5", "DE",  "DQ"};

void trace_enter_state(TransferContext& ctx, std::uint16_t current) {
    if (!ctx.tracing) {
        return;
    }
    if (current == ctx.receive.last_traced_state) {
        trace(ctx, "=");
    } else {
        trace(ctx, " <%s()", receive_state_names[current]);
    }
}

void trace_leave_state(TransferContext& ctx, std::uint16_t own, std::uint16_t next,
                       ResultCode result) {
    if (!ctx.tracing) {
        return;
    }
    if (next == own && result == Er_NOERROR) {
        // A polling state that runs again shows as "=" lines instead of a leave and an entry.
        ctx.receive.last_traced_state = own;
        return;
    }
    trace(ctx, " >%s();us=%s", receive_state_names[own], receive_state_names[next]);
    if (result != Er_NOERROR) {
        trace(ctx, ",er=%d", static_cast<int>(result));
    }
}
