#pragma once

#include <optional>
#include <string>
#include <string_view>

// A port on a terminal server, named by a URL where a device path would stand: socket://HOST:PORT
// is a raw TCP stream to the serial line, rfc2217://HOST:PORT Telnet with the COM port control
// option. HOST may be a name, an IPv4 address or an IPv6 address in brackets.
enum class NetworkProtocol { none, raw, rfc2217 };

struct NetworkAddress {
    std::string host;  // without the brackets of an IPv6 address
    std::string port;  // the service, 1..65535 in decimal
};

// Which kind of port a device text names, by its scheme alone (in any case); none: a device.
NetworkProtocol network_protocol_of(std::string_view device);

// Host and port of a network port's URL; nullopt when the text after the scheme is not HOST:PORT.
std::optional<NetworkAddress> parse_network_address(std::string_view device);

// Why a network port's URL is no HOST:PORT, for a cause line ("no port after the host", "port
// 70000 is not between 1 and 65535"); empty when it is one, or when the text names no network
// port.
std::string network_address_fault(std::string_view device);

// What a cause line tells a user who gave a URL that is no HOST:PORT.
inline constexpr const char* NETWORK_URL_HINT = "give socket://HOST:PORT or rfc2217://HOST:PORT";
