#pragma once

#include <cstdint>

#include "base/result_code.h"
#include "frames.h"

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
    int body_length = 0;  // of the data text, before its end sequence; 0 in other states
};

// What a state does with one byte from the port: 0..255 a good byte, anything else a byte that
// came with a line error.
using ByteHandler = void (*)(StateRun& run, std::int16_t value);

inline bool is_good_byte(std::int16_t value) {
    return value >= 0 && value <= 255;
}

// One poll cycle of a state: it reads at most one byte and hands it to the state's handler.
using PollCycle = void (*)(StateRun& run, ByteHandler on_byte);

// Entry of every waiting state: the trace, and the time-out armed.
StateRun begin_state(std::uint16_t own);
// Runs the cycles until the state has its outcome, puts the time-out back to idle unless it ran
// out, and traces the exit. Returns the state's result.
ResultCode wait_for_outcome(StateRun& run, PollCycle cycle, ByteHandler on_byte);

// A state whose start sequence is empty has its event at once, without waiting.
ResultCode run_at_once(std::uint16_t own, void (*event)(StateRun& run));

// The outcome that a byte handler or a check gives the state.
void finish(StateRun& run, std::uint16_t next, ResultCode result);

// The poll cycles. Dispatch first: dispatch, abort, byte, time-out.
void cycle_dispatch_first(StateRun& run, ByteHandler on_byte);
// Read first; on no byte the time-out, then dispatch and abort.
void cycle_read_first_timeout_before(StateRun& run, ByteHandler on_byte);
// Read first; on no byte dispatch and abort; the time-out at the end of every cycle.
void cycle_read_first_timeout_at_end(StateRun& run, ByteHandler on_byte);
// Read first; on no byte dispatch, abort, then the time-out.
void cycle_read_first(StateRun& run, ByteHandler on_byte);
