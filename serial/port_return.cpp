#include "port_return.h"

#include <algorithm>

#include "line_context.h"
#include "network_address.h"

namespace {

// A device that is missing needs no look while the system tells of its coming: the longest sleep
// is only a bound, after which the open is tried once, for nothing.
constexpr Millis WATCHED_MS = IDLE_INTERVAL;

}  // namespace

Millis PortReturn::next_pause(LineContext& ctx, PortFault fault) {
    const std::string& device = ctx.port.device;
    watched_ = false;
    if (network_protocol_of(device) != NetworkProtocol::none) {
        redial_ms_ =
            redial_ms_ == 0 ? FIRST_REDIAL_MS : std::min(2 * redial_ms_, LONGEST_REDIAL_MS);
        return redial_ms_;
    }
    watch_.watch(device);
    watched_ = watch_.wait_fd() >= 0;
    return fault == PortFault::missing && watched_ ? WATCHED_MS : LOOK_AGAIN_MS;
}

StopReason PortReturn::await_next_try(LineContext& ctx, PortFault fault,
                                      const BetweenSleeps& between) {
    Clock& clock = *ctx.line.clock;
    const Millis due = clock.now() + next_pause(ctx, fault);
    for (Millis left = due - clock.now(); left > 0; left = due - clock.now()) {
        if (between) {
            if (const Millis most = between(); most >= 0) {
                left = std::min(left, std::max<Millis>(most, 1));
            }
            // What the caller looked at may have taken the stop (a program it ran saw it).
            if (ctx.abort_request.ends_command()) {
                return ctx.abort_request.reason;
            }
        }
        if (const StopReason stop = ctx.frontend->pump(left, watched_ ? watch_.wait_fd() : -1);
            stop != StopReason::none) {
            ctx.abort_request.ask(stop);
            return stop;
        }
        if (watch_.changed()) {
            break;
        }
    }
    return StopReason::none;
}
