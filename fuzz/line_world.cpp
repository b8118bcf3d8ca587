#include "line_world.h"

#include "check.h"
#include "serial/port.h"
#include "serial/timer.h"
#include "tests/support/test_context.h"

LineWorld::LineWorld() : ctx(test_context(front, clock, &peer)) {
    FUZZ_CHECK(com_open(ctx) == Er_NOERROR);
    FUZZ_CHECK(timer_start(ctx) == Er_NOERROR);
}

LineWorld::~LineWorld() {
    timer_stop(ctx);
    com_close(ctx);
}
