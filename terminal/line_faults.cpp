/*
 * Simulates a poor line: bytes in both directions may have a bit flipped, and outgoing ones wait
 * in a queue for their release time. line_outgoing damages and queues them, line_next_release
 * tells when to wake, and line_due hands over what has come due. Both directions draw from one
 * generator, so repeating a run takes the same seed and the same order of bytes.
 */
#include "terminal/line_faults.h"

#include <algorithm>

LineFaults line_faults;

namespace {

constexpr int BITS = 8;

std::uint8_t maybe_flip(std::uint8_t byte) {
    if (line_faults.flip_rate <= 0.0) {
        return byte;
    }
    std::bernoulli_distribution flips(line_faults.flip_rate);
    if (!flips(line_faults.random)) {
        return byte;
    }
    // Exactly one bit changes: bit 1 turns 0x41 into 0x43.
    std::uniform_int_distribution<int> bit(0, BITS - 1);
    return static_cast<std::uint8_t>(byte ^ (1u << bit(line_faults.random)));
}

}  // namespace

void line_faults_setup(Millis delay_ms, double flip_rate, std::uint32_t seed) {
    line_faults = LineFaults{};
    line_faults.delay_ms = delay_ms;
    line_faults.flip_rate = flip_rate;
    line_faults.random.seed(seed);
}

std::uint8_t line_incoming(std::uint8_t byte) {
    return maybe_flip(byte);
}

void line_outgoing(const Bytes& bytes, Millis now) {
    if (bytes.empty()) {
        return;
    }
    Bytes sent(bytes.size());
    std::transform(bytes.begin(), bytes.end(), sent.begin(), maybe_flip);
    // The delay is the same for each entry, so the queue stays in release order while `now` does
    // not go back.
    line_faults.held.push_back({now + line_faults.delay_ms, std::move(sent)});
}

Bytes line_due(Millis now) {
    Bytes due;
    // Mostly one text is due at a time: it is handed over as it is.
    if (line_faults.held.size() == 1 && line_faults.held.front().release_at <= now) {
        due = std::move(line_faults.held.front().bytes);
        line_faults.held.pop_front();
        return due;
    }
    while (!line_faults.held.empty() && line_faults.held.front().release_at <= now) {
        const Bytes& bytes = line_faults.held.front().bytes;
        due.insert(due.end(), bytes.begin(), bytes.end());
        line_faults.held.pop_front();
    }
    return due;
}

Millis line_next_release() {
    return line_faults.held.empty() ? NO_DEADLINE : line_faults.held.front().release_at;
}
