/*
 * Tells network ports from devices by the scheme at the front of the text, then cuts the rest into
 * host and port. Both public functions look the scheme up in the same table, but
 * network_protocol_of stops there: a text with a known scheme and a malformed rest still counts as
 * a network port, and only parse_network_address refuses it.
 */
#include "network_address.h"

#include <algorithm>
#include <cctype>

namespace {

struct Scheme {
    std::string_view prefix;
    NetworkProtocol protocol;
};

constexpr Scheme SCHEMES[] = {
    {"socket://", NetworkProtocol::raw},
    {"rfc2217://", NetworkProtocol::rfc2217},
};

constexpr unsigned long HIGHEST_PORT = 65535;

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
    // The size must be compared first: std::equal reads as many characters of the text as the
    // prefix has.
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

const Scheme* scheme_of(std::string_view device) {
    for (const Scheme& scheme : SCHEMES) {
        if (starts_with_ignoring_case(device, scheme.prefix)) {
            return &scheme;
        }
    }
    return nullptr;
}

bool valid_port(std::string_view port) {
    // At most five digits and nothing else, so std::stoul below can neither throw nor overflow;
    // "65536" gets that far and falls to the range check.
    if (port.empty() || port.size() > 5 || !std::all_of(port.begin(), port.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c));
        })) {
        return false;
    }
    const unsigned long number = std::stoul(std::string(port));
    return number >= 1 && number <= HIGHEST_PORT;
}

// A host name or an IPv4 address: letters, digits, hyphens, dots and underscores, as names are
// written; the resolver judges the rest.
bool valid_host(std::string_view host) {
    return !host.empty() && std::all_of(host.begin(), host.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_';
    });
}

// Hexadecimal groups and colons, an IPv4 tail, a zone after '%'.
bool valid_ipv6(std::string_view host) {
    // A colon is required, so a plain name in brackets is refused.
    return host.find(':') != std::string_view::npos &&
           std::all_of(host.begin(), host.end(), [](char c) {
               return std::isalnum(static_cast<unsigned char>(c)) || c == ':' || c == '.' ||
                      c == '%';
           });
}

}  // namespace

NetworkProtocol network_protocol_of(std::string_view device) {
    const Scheme* scheme = scheme_of(device);
    return scheme != nullptr ? scheme->protocol : NetworkProtocol::none;
}

std::optional<NetworkAddress> parse_network_address(std::string_view device) {
    const Scheme* scheme = scheme_of(device);
    if (scheme == nullptr) {
        return std::nullopt;
    }
    std::string_view rest = device.substr(scheme->prefix.size());
    std::string_view host;
    if (rest.starts_with('[')) {
        // An IPv6 address has colons of its own, which only the brackets set apart.
        const std::size_t close = rest.find(']');
        // When the bracket ends the text, substr starts exactly at its end and gives an empty
        // view, which is refused like any other character than a colon.
        if (close == std::string_view::npos || rest.substr(close + 1, 1) != ":") {
            return std::nullopt;
        }
        // In "[::1]:4000" the bracket closes at index 4: the host is the 3 characters from index
        // 1, and dropping 6 leaves "4000".
        host = rest.substr(1, close - 1);
        rest.remove_prefix(close + 2);
        if (!valid_ipv6(host)) {
            return std::nullopt;
        }
    } else {
        // The first colon splits, so an IPv6 address without brackets fails: "fe80::1:4000" would
        // leave ":1:4000" as its port.
        const std::size_t colon = rest.find(':');
        if (colon == std::string_view::npos) {
            return std::nullopt;
        }
        host = rest.substr(0, colon);
        rest.remove_prefix(colon + 1);
        if (!valid_host(host)) {
            return std::nullopt;
        }
    }
    if (!valid_port(rest)) {
        return std::nullopt;
    }
    // Copied into strings, so the result does not depend on the caller's text staying alive.
    return NetworkAddress{std::string(host), std::string(rest)};
}
