#pragma once

#include <cstdint>
#include <deque>
#include <random>

#include "terminal/exchange.h"

// What the line itself does to the bytes, whichever role the terminal plays: it may hold the
// terminal's bytes back for a while, and flip a bit now and then in either direction.
struct LineFaults {
    Millis delay_ms = 0;
    double flip_rate = 0.0;  // chance that a byte has one of its bits flipped
    std::mt19937 random;
    struct Held {
        Millis release_at;
        Bytes bytes;
    };
    std::deque<Held> held;  // in order of release
};
extern LineFaults line_faults;

void line_faults_setup(Millis delay_ms, double flip_rate, std::uint32_t seed);
// A byte as it arrives from the PC.
std::uint8_t line_incoming(std::uint8_t byte);
// Bytes the terminal sends at `now`; they go out once line_due hands them over.
void line_outgoing(const Bytes& bytes, Millis now);
Bytes line_due(Millis now);
// When the next held bytes are due; NO_DEADLINE when none are held.
Millis line_next_release();
