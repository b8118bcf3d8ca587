#pragma once

#include <optional>
#include <string>
#include <utility>

#include "loop_watch.h"
#include "serial/port_return.h"
#include "transfer_options.h"

// The receive loop's port across the device's going and coming: at the start and after the
// device went, the loop waits for it under the same name and opens it again with the same
// settings, in the same process, saying what it waits for once (a cause line and a line of the
// transfer log with an event) and that it is back. A device of another identity under the name
// (an adapter swapped) is not received from: the right one is waited for.
//
// A device that opens after a wait counts as back once it stays open for SETTLE_MS, or a terminal
// calls sooner: a terminal server whose own device is missing takes each connection, says so in
// a line of text and hangs up, and a port that goes as soon as it opens is waited for as one that
// is not there, not said to come and go again and again.
inline constexpr Millis SETTLE_MS = 1000;

class LoopPort {
  public:
    // between: what the waits for the device look at besides it (the loop's store).
    LoopPort(const TransferOptions& options, LoopWatch& watch, BetweenSleeps between = {})
        : options_(options), watch_(watch), between_(std::move(between)) {}

    enum class Opened { open, stopped, failed };
    // Opens the port of the turn's settings, waiting while it is not there. failed: it cannot
    // be served (no serial device, settings it refuses, a name that never comes back), with
    // the result in the turn's last_result and its cause noted.
    Opened open(TransferContext& turn);
    // The open device went away: says so, closes it. Whether it may come back.
    bool went(TransferContext& turn);

  private:
    enum class Settled { stays, went, stopped };
    // Watches the port that opened after a wait until it has stayed open SETTLE_MS, or until a
    // terminal's ENQ, which is left for the receive.
    Settled settle(TransferContext& turn);
    // The device is open and usable: says so when it was waited for.
    void back(TransferContext& turn, const std::string& identity);
    // Tells a device event: a cause line, and the transfer log's line with the event.
    void tell(TransferContext& turn, const char* event, ResultCode result, const Cause& cause);
    // A failed open's cause, told when it is news.
    void absent(TransferContext& turn, PortFault fault);
    bool other_device(TransferContext& turn, const std::string& identity);

    const TransferOptions& options_;
    LoopWatch& watch_;
    BetweenSleeps between_;
    PortReturn port_return_;
    std::string identity_;  // of the device first opened; empty while unknown
    // What was told of the device not being there, so that the same is not told again.
    std::optional<PortFault> told_fault_;
    std::string told_cause_;
    Millis denied_since_ = -1;
    bool waited_ = false;         // the loop waited for the device since it was last open
    bool settings_told_ = false;  // the port's notices of its settings were told at an open
};
