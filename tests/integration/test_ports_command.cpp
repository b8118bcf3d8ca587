#include <gtest/gtest.h>

#include "process.h"
#include "tests/support/temp_dir.h"

namespace {

// A network port is no file of this machine: only a device that is not there counts as missing.
TEST(PortsCommand, MarksMissingDevicesButNotNetworkPorts) {
    TempDir dir;
    dir.write("ostrel.ini",
              "[Ports]\nCOM1=rfc2217://store12.example:2001\nCOM2=socket://[::1]:4001\n"
              "COM3=/dev/no-such-tty\n");

    const Finished run =
        run_program({program_path("ostrel"), "ports", "--settings", dir / "ostrel.ini"});

    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("COM1 = rfc2217://store12.example:2001  <- the port the settings use\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("COM2 = socket://[::1]:4001\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("COM3 = /dev/no-such-tty (missing)\n"), std::string::npos) << run.out;
}

}  // namespace
