#include <gtest/gtest.h>

#include "serial/line_context.h"
#include "serial/port.h"

namespace {

// The system's own port: one that does not exist (or that another program holds) is "not
// available", and leaves nothing open behind it.
TEST(WindowsPort, APortThatCannotBeOpenedGivesPortNotAvailable) {
    const char* const devices[] = {"COM99", "\\\\.\\COM98", "NOSUCHPORT"};
    for (const char* device : devices) {
        SCOPED_TRACE(device);
        LineContext ctx;
        ctx.line.port_devices[0] = device;
        EXPECT_EQ(com_open(ctx), Er_PORT);
        EXPECT_LT(ctx.port.com_id, 0);
        EXPECT_EQ(com_wait_fd(ctx), -1);
        com_close(ctx);
    }
}

}  // namespace
