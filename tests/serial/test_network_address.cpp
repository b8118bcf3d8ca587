/*
 * Checks how the address of a network port is taken apart: network_protocol_of goes by the scheme
 * alone, in either letter case, while parse_network_address yields host and port as text, or a
 * result that tests false if the address is malformed.
 */
#include <gtest/gtest.h>

#include "serial/network_address.h"

namespace {

TEST(NetworkAddress, TheSchemeAloneChoosesTheKindOfPort) {
    EXPECT_EQ(network_protocol_of("socket://terminals:4001"), NetworkProtocol::raw);
    EXPECT_EQ(network_protocol_of("RFC2217://terminals:4001"), NetworkProtocol::rfc2217);
    // Neither host nor port is needed at this step.
    EXPECT_EQ(network_protocol_of("rfc2217://"), NetworkProtocol::rfc2217);
    EXPECT_EQ(network_protocol_of("/dev/ttyUSB0"), NetworkProtocol::none);
    EXPECT_EQ(network_protocol_of("COM7"), NetworkProtocol::none);
    EXPECT_EQ(network_protocol_of("telnet://terminals:23"), NetworkProtocol::none);
}

struct AddressCase {
    const char* url;
    const char* host;  // nullptr: refused
    const char* port;
};

TEST(NetworkAddress, TakesHostAndPortAndNothingElse) {
    // Ports run from 1 to 65535. An IPv6 host needs its brackets, since a bare ::1:2000 does not
    // tell where the host ends, and comes out without them: [::1] gives ::1.
    const AddressCase cases[] = {
        {"socket://127.0.0.1:2000", "127.0.0.1", "2000"},
        {"rfc2217://stock-room.example_site.lan:65535", "stock-room.example_site.lan", "65535"},
        {"Socket://[::1]:4001", "::1", "4001"},
        {"rfc2217://[fe80::1%eth0]:1", "fe80::1%eth0", "1"},
        {"socket://host:0", nullptr, nullptr},
        {"socket://host:65536", nullptr, nullptr},
        {"socket://host:123456", nullptr, nullptr},
        {"socket://host:", nullptr, nullptr},
        {"socket://host", nullptr, nullptr},
        {"socket://:2000", nullptr, nullptr},
        {"socket://host:20x0", nullptr, nullptr},
        {"socket://host:2000/path", nullptr, nullptr},
        {"socket://user@host:2000", nullptr, nullptr},
        {"socket://ho st:2000", nullptr, nullptr},
        {"socket://::1:2000", nullptr, nullptr},
        {"socket://[::1]2000", nullptr, nullptr},
        {"socket://[host]:2000", nullptr, nullptr},
        {"/dev/ttyS0", nullptr, nullptr},
    };
    for (const AddressCase& c : cases) {
        const auto address = parse_network_address(c.url);
        if (c.host == nullptr) {
            EXPECT_FALSE(address) << c.url;
            continue;
        }
        // An ASSERT, because the lines below dereference the result.
        ASSERT_TRUE(address) << c.url;
        EXPECT_EQ(address->host, c.host) << c.url;
        EXPECT_EQ(address->port, c.port) << c.url;
    }
}

}  // namespace
