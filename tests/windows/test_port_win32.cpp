#include <gtest/gtest.h>

#include "serial/port.h"
#include "settings/settings.h"

namespace {

// The system's own port: one that does not exist (or that another program holds) is "not
// available", and leaves nothing open behind it.
TEST(WindowsPort, APortThatCannotBeOpenedGivesPortNotAvailable) {
    settings = ProgramSettings{};
    const char* const devices[] = {"COM99", "\\\\.\\COM98", "NOSUCHPORT"};
    for (const char* device : devices) {
        SCOPED_TRACE(device);
        settings.port_devices[0] = device;
        EXPECT_EQ(com_open(), Er_PORT);
        EXPECT_LT(port.com_id, 0);
        EXPECT_EQ(com_wait_fd(), -1);
        com_close();
    }
}

}  // namespace
