#include "receive_driver.h"

#include <iterator>

#include "base/trace.h"
#include "receive_output.h"
#include "receive_states.h"
#include "serial/dispatch.h"
#include "transfer_context.h"

namespace {

using StateFunction = ResultCode (*)(TransferContext& ctx);

// Indexed by receive.us. US10 runs only once, after the loop.
constexpr StateFunction state_table[] = {
    receive_states::US1, receive_states::US2,  receive_states::US3, receive_states::US4,
    receive_states::US5, receive_states::US6,  receive_states::US7, receive_states::US8,
    receive_states::US9, receive_states::US10,
};
static_assert(std::size(state_table) == UQ);

// The wait for the terminal's EOT after an error keeps that error, unless the user aborts it.
ResultCode after_error_wait(TransferContext& ctx, ResultCode result) {
    const ResultCode wait_result = receive_states::US10(ctx);
    if (result == Er_NOERROR || wait_result == Er_ABORT) {
        return wait_result;
    }
    return result;
}

}  // namespace

ResultCode upload(TransferContext& ctx) {
    trace(ctx, "<upload()");
    dispatch_pending(ctx);
    ctx.receive = ReceiveSide{};

    ResultCode result = Er_NOERROR;
    while (ctx.receive.us < US10 && result == Er_NOERROR) {
        result = state_table[ctx.receive.us](ctx);
    }
    if (ctx.receive.us == US10) {
        result = after_error_wait(ctx, result);
    }
    result = close_output(ctx, result);

    trace(ctx, " >upload()");
    if (result != Er_NOERROR) {
        trace(ctx, ";er=%d ", static_cast<int>(result));
    }
    return result;
}
