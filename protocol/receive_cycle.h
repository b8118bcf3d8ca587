#pragma once

#include <cstdint>

#include "base/result_code.h"
#include "frames.h"

struct TransferContext;

// Follows a counted sequence byte by byte. A byte that breaks the match starts it over and is not
// tried again as the sequence's first byte.
struct SequenceMatcher {
    const ControlSequence* sequence = nullptr;
    int matched = 0;
};

enum class Match { advanced, complete, mismatch };

Match match_byte(SequenceMatcher& matcher, std::uint8_t byte);

// One run of a receive state, from its entry to its outcome.
struct StateRun {
    std::uint16_t own = 0;
    ResultCode result = Er_NOERROR;
    bool done = false;  // the state has its outcome
    SequenceMatcher first;
    SequenceMatcher second;
    int body_length = 0;          // of the data text, before its end sequence; 0 in other states
    bool device_gone = false;     // a wait found the device gone: the awaited event never comes
    bool terminal_ended = false;  // an EOT came where a data text was due, and was passed over
};

// What a state does with one byte from the port: 0..255 a good byte, anything else a byte that
// came with a line error.
using ByteHandler = void (*)(TransferContext& ctx, StateRun& run, std::int16_t value);

inline bool is_good_byte(std::int16_t value) {
    return value >= 0 && value <= 255;
}

// The order in which one poll cycle of a state reads a byte, serves the outside world (dispatch),
// looks at the stop request and tests the time-out. Each cycle reads at most one byte.
enum class CycleShape : std::uint8_t {
    // Dispatch, abort, byte, time-out: the outside world is served at every cycle.
    dispatch_first,
    // Read first; on no byte the time-out, then dispatch and abort.
    timeout_before_dispatch,
    // Read first; on no byte dispatch and abort; the time-out at the end of every cycle, also
    // after a byte or an abort.
    timeout_at_end,
    // Read first; on no byte dispatch, abort, then the time-out. The outside world is served only
    // in the gaps of the stream.
    read_first,
};

// Entry of every waiting state: the trace, and the time-out armed.
StateRun begin_state(TransferContext& ctx, std::uint16_t own);
// Runs cycles of the shape until the state has its outcome, puts the time-out back to idle unless
// it ran out, and traces the exit. Returns the state's result.
ResultCode wait_for_outcome(TransferContext& ctx, StateRun& run, CycleShape shape,
                            ByteHandler on_byte);

// A state whose start sequence is empty has its event at once, without waiting.
ResultCode run_at_once(TransferContext& ctx, std::uint16_t own,
                       void (*event)(TransferContext& ctx, StateRun& run));

// The outcome that a byte handler or a check gives the state.
void finish(TransferContext& ctx, StateRun& run, std::uint16_t next, ResultCode result);
