/*
 * Holds the progress state of the running transfer and passes its changes to the front end or the
 * trace. An abort is only recorded here; the transfer code has to look at abort_request.
 */
#include "transfer_progress.h"

#include <cstdio>
#include <cstring>

#include "frontend.h"
#include "trace.h"

TransferProgress progress;

const char* const receive_state_names[RECEIVE_STATE_COUNT] = {
    "US1", "US2", "US3", "US4", "US5", "US6", "US7", "US8", "US9", "US10", "UQ"};
const char* const send_state_names[SEND_STATE_COUNT] = {"DS1", "DS2", "DS3", "DS4",
                                                        "DS5", "DE",  "DQ"};

void abort_pressed() {
    progress.abort_request = Er_ABORT;
    progress.pressed = true;
}

void show_progress(std::uint16_t count, std::int32_t total) {
    progress.count = count;
    // The old text is saved before it is overwritten, because the front end needs it to erase what
    // it shows.
    char previous[sizeof progress.progress_text];
    std::memcpy(previous, progress.progress_text, sizeof previous);
    // 12 of 340 gives "00012 / 00340". The longest text, five digits, the separator and an
    // eleven-character negative total, fills the 20 bytes exactly with its terminator.
    std::snprintf(progress.progress_text, sizeof progress.progress_text, "%05u / %05ld",
                  static_cast<unsigned>(count), static_cast<long>(total));
    frontend().progress(previous, progress.progress_text);
}

void set_window_title(const char* text) {
    frontend().window_title(text);
}

void trace_enter_state(std::uint16_t current) {
    if (!tracing()) {
        return;
    }
    if (current == progress.last_traced_state) {
        trace("=");
    } else {
        trace(" <%s()", receive_state_names[current]);
    }
}

// Both state numbers index receive_state_names and must be below RECEIVE_STATE_COUNT.
void trace_leave_state(std::uint16_t own, std::uint16_t next, ResultCode result) {
    if (!tracing()) {
        return;
    }
    if (next == own && result == Er_NOERROR) {
        // A polling state that runs again shows as "=" lines instead of a leave and an entry.
        progress.last_traced_state = own;
        return;
    }
    trace(" >%s();us=%s", receive_state_names[own], receive_state_names[next]);
    if (result != Er_NOERROR) {
        trace(",er=%d", static_cast<int>(result));
    }
}
