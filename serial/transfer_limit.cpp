#include "transfer_limit.h"

#include <algorithm>
#include <cstdio>

#include "line_context.h"

namespace {

constexpr double MILLIS_PER_SECOND = 1000.0;

}  // namespace

void start_transfer_limit(LineContext& ctx) {
    const Millis length = ctx.line.time_limit;
    ctx.transfer_limit = {length < 0 ? -1 : ctx.line.clock->now() + length, false};
}

void stop_transfer_limit(LineContext& ctx) {
    ctx.transfer_limit.deadline = -1;
}

Millis transfer_limit_due_in(LineContext& ctx) {
    if (ctx.transfer_limit.deadline < 0) {
        return -1;
    }
    return std::max<Millis>(0, ctx.transfer_limit.deadline - ctx.line.clock->now());
}

void enforce_transfer_limit(LineContext& ctx) {
    if (ctx.transfer_limit.passed || transfer_limit_due_in(ctx) != 0) {
        return;
    }
    ctx.transfer_limit.passed = true;
    char limit[32];
    std::snprintf(limit, sizeof limit, "%g s",
                  static_cast<double>(ctx.line.time_limit) / MILLIS_PER_SECOND);
    ctx.causes.note(ctx.port.device, std::string("the transfer reached its time limit of ") + limit,
                    "give it more time, or see what keeps the terminal so long");
    ctx.abort_request.ask(StopReason::time_limit);
}
