#include <gtest/gtest.h>

#include <string>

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
    const char* host;  // nullptr: refused, for the fault given
    const char* port_or_fault;
};

TEST(NetworkAddress, TakesHostAndPortAndNothingElseAndSaysWhy) {
    const AddressCase cases[] = {
        {"socket://127.0.0.1:2000", "127.0.0.1", "2000"},
        {"rfc2217://stock-room.example_site.lan:65535", "stock-room.example_site.lan", "65535"},
        {"Socket://[::1]:4001", "::1", "4001"},
        {"rfc2217://[fe80::1%eth0]:1", "fe80::1%eth0", "1"},
        {"socket://host:0", nullptr, "port 0 is not between 1 and 65535"},
        {"socket://host:65536", nullptr, "port 65536 is not between 1 and 65535"},
        {"socket://host:123456", nullptr, "port 123456 is not between 1 and 65535"},
        {"socket://host:", nullptr, "no port after the host"},
        {"socket://host", nullptr, "no port after the host"},
        {"socket://", nullptr, "no host before the port"},
        {"socket://:2000", nullptr, "no host before the port"},
        {"socket://host:20x0", nullptr, "port 20x0 is not a number"},
        {"socket://host:2000/path", nullptr, "a path in the URL: only HOST:PORT is taken"},
        {"socket://host/", nullptr, "a path in the URL: only HOST:PORT is taken"},
        {"socket://host:2000?speed=9600", nullptr, "a query in the URL: only HOST:PORT is taken"},
        {"socket://user@host:2000", nullptr, "a user name in the URL: only HOST:PORT is taken"},
        {"socket://ho st:2000", nullptr, "host ho st is not a name or an address"},
        {"socket://::1:2000", nullptr, "an IPv6 address goes in brackets: [ADDRESS]:PORT"},
        {"socket://[::1]2000", nullptr, "no port after the host"},
        {"socket://[::1:2000", nullptr, "no ] after the IPv6 address"},
        {"socket://[host]:2000", nullptr, "[host] is not an IPv6 address"},
    };
    for (const AddressCase& c : cases) {
        const auto address = parse_network_address(c.url);
        const std::string fault = network_address_fault(c.url);
        if (c.host == nullptr) {
            EXPECT_FALSE(address) << c.url;
            EXPECT_EQ(fault, c.port_or_fault) << c.url;
            continue;
        }
        ASSERT_TRUE(address) << c.url;
        EXPECT_EQ(address->host, c.host) << c.url;
        EXPECT_EQ(address->port, c.port_or_fault) << c.url;
        EXPECT_EQ(fault, "") << c.url;
    }
    EXPECT_FALSE(parse_network_address("/dev/ttyS0"));
    EXPECT_EQ(network_address_fault("/dev/ttyS0"), "") << "a device is no URL to find fault with";
}

}  // namespace
