#include "terminal/listen_line.h"

#include <gtest/gtest.h>

namespace {

struct AddressCase {
    const char* text;
    const char* refused;  // the cause, or nullptr for an address served
    int port;
};

// The terminal serves this machine only: a loopback address with a port, 0 taking a free one.
TEST(ListenAddress, OnlyALoopbackAddressWithAPortIsServed) {
    const AddressCase cases[] = {
        {"127.0.0.1:0", nullptr, 0},
        {"127.0.0.1:7001", nullptr, 7001},
        {"127.1.2.3:65535", nullptr, 65535},
        {"localhost:80", nullptr, 80},
        {"0.0.0.0:7001", "not a loopback address: the simulated terminal serves this machine only",
         0},
        {"192.168.1.5:7001",
         "not a loopback address: the simulated terminal serves this machine only", 0},
        {"127.0.0.256:1", "not a loopback address: the simulated terminal serves this machine only",
         0},
        {"127.0.0.1", "no port", 0},
        {"127.0.0.1:", "not a port number", 0},
        {"127.0.0.1:65536", "not a port number", 0},
        {"127.0.0.1:7x", "not a port number", 0},
    };
    for (const AddressCase& c : cases) {
        SCOPED_TRACE(c.text);
        Cause refused;
        const std::optional<ListenAddress> address = read_listen_address(c.text, refused);
        if (c.refused == nullptr) {
            ASSERT_TRUE(address.has_value()) << refused.cause;
            EXPECT_EQ(address->port, c.port);
        } else {
            EXPECT_FALSE(address.has_value());
            EXPECT_EQ(refused.what, std::string("--listen ") + c.text);
            EXPECT_EQ(refused.cause, c.refused);
        }
    }
}

}  // namespace
