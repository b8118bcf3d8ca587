#include "receive_driver.h"

#include <iterator>

#include "base/trace.h"
#include "base/transfer_progress.h"
#include "receive_buffer.h"
#include "receive_output.h"
#include "receive_states.h"
#include "serial/dispatch.h"

namespace {

using StateFunction = ResultCode (*)();

// Indexed by receive.us. US10 runs only once, after the loop.
constexpr StateFunction state_table[] = {
    receive_states::US1, receive_states::US2,  receive_states::US3, receive_states::US4,
    receive_states::US5, receive_states::US6,  receive_states::US7, receive_states::US8,
    receive_states::US9, receive_states::US10,
};
static_assert(std::size(state_table) == UQ);

// The wait for the terminal's EOT after an error keeps that error, unless the user aborts it.
ResultCode after_error_wait(ResultCode result) {
    const ResultCode wait_result = receive_states::US10();
    if (result == Er_NOERROR || wait_result == Er_ABORT) {
        return wait_result;
    }
    return result;
}

}  // namespace

ResultCode upload() {
    trace("<upload()");
    dispatch_pending();
    receive = ReceiveSide{};
    progress.last_traced_state = UQ;

    ResultCode result = Er_NOERROR;
    while (receive.us < US10 && result == Er_NOERROR) {
        result = state_table[receive.us]();
    }
    if (receive.us == US10) {
        result = after_error_wait(result);
    }
    result = close_output(result);

    trace(" >upload()");
    if (result != Er_NOERROR) {
        trace(";er=%d ", static_cast<int>(result));
    }
    return result;
}
