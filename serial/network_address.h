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

// How a cause line names the URL's form.
inline constexpr const char* NETWORK_URL_FORMS = "socket://HOST:PORT or rfc2217://HOST:PORT";
