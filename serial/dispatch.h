#pragma once

#include <cstdint>

#include "clock.h"

struct LineContext;

// The one place where the outside world gets in while a transfer waits: the front end's events
// (Abort, Ctrl-C, repaint), the timer's ticks and the time limit. A waiting loop looks at the port
// (port_look) and, finding nothing to do, calls dispatch_pending, saying what it waits for; the
// wait sleeps until the nearest of what may end it, and costs no CPU. A peer that sends without a
// pause leaves the loop nothing but bytes, so the look itself keeps the deadlines: see port_look.

// What the waits have learnt of the port, for pacing the next wait.
struct DispatchState {
    bool polled_empty = false;  // the last look since the last wait found the port empty
    // How many bytes the device hands over at a time, as the first look after the last wait that
    // the port's bytes ended found them: 1 on a line that passes each byte on as it comes, the
    // whole text on a pseudo-terminal that has no line, a FIFO's worth on some adapters.
    std::uint16_t burst = 1;
    bool woken_by_port = false;  // the last wait watched the port; the next look measures burst
    Millis last_turn = -1;       // when the front end was last served; -1 before the first look
    // Of the bytes that the last look to read the clock found waiting, those still to be read:
    // their looks leave the clock alone.
    std::uint16_t unclocked_looks = 0;
};

enum class WaitFor : std::uint8_t {
    bytes,  // the port's bytes, the timer or the time limit, whichever comes first
    timer,  // the timer or the time limit alone, whatever the port receives meanwhile
};

struct Wait {
    WaitFor what = WaitFor::bytes;
    // Of a text of known length, the bytes still missing (0: not known). Once the port was found
    // empty, and while more than a burst of the device is still to come, the wait sleeps until
    // all but that burst are due at the line's speed instead of waking for every byte (where the
    // system's waits end on time, see base/port_wait.h), so that the loop takes them in one go.
    // It never sleeps past the timer nor longer than PACED_WAIT_MOST_MS, so that a line faster
    // than its settings costs little and an Abort is still served at once.
    std::uint16_t text_left = 0;
    // The longest the wait may sleep, for a caller that has something of its own to look at
    // (the receive loop's store running in another process); -1: as long as the deadlines allow.
    std::int64_t most_ms = -1;
};

inline constexpr std::int64_t PACED_WAIT_MOST_MS = 50;

// How a wait ended.
enum class WaitEnd : std::uint8_t {
    served,  // the outside world had its turn, and the timer ticked if it was due
    gone,    // the device went away: nothing more will come, so the awaited event never will
};

// While bytes keep coming, the outside world gets its turn at least this often.
inline constexpr Millis STREAM_TURN_MS = 10;

// A waiting loop's look at the port: the bytes waiting there, as com_pending tells them. Only a
// loop whose last look found the port empty may sleep in the next wait.
//
// A loop serves the outside world only when it finds no byte, so a peer that never pauses would
// keep it from its time-out, its time limit and Ctrl-C for as long as it sends. The look is where
// every loop passes, byte by byte: finding bytes, it fires what is due by the transfer's clock
// (the timer's tick, the time limit; once for the bytes that waited when it last read the clock,
// not for each of them), as the next dispatch would, and tells the loop of none when
// the timer's wait has run out, the stop is asked for, or the front end has gone STREAM_TURN_MS
// without a turn; the loop then does what it does in a gap: dispatch, then look at the stop
// request and the time-out. Where the peer leaves gaps nothing changes, as every deadline passes
// in a wait; only a byte still unread when its state's time has run out is no longer taken.
std::uint16_t port_look(LineContext& ctx);

// Serves the outside world between the looks; the stop that the front end or the time limit asks
// for goes into the transfer's stop request. When a look found the port empty since the last wait
// (or the wait is for the timer alone) it may block until the nearest deadline (the timer's, the
// time limit's) or, waiting for bytes, until the port is readable or an event arrives; else it only
// serves what is pending.
WaitEnd dispatch_pending(LineContext& ctx, Wait wait = {});
