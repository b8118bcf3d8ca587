#pragma once

#include <cstdint>

#include "protocol/frames.h"

// Follows a counted sequence of at least one byte through the incoming bytes; `matched` is the
// number of its bytes seen so far. True when `byte` completes it. A byte that breaks a partial
// match may itself begin the sequence afresh.
inline bool match_sequence(const ControlSequence& sequence, int& matched, std::uint8_t byte) {
    if (byte != sequence.bytes[matched]) {
        matched = 0;
        if (byte != sequence.bytes[0]) {
            return false;
        }
    }
    if (++matched < sequence.length) {
        return false;
    }
    matched = 0;
    return true;
}
