#include "network_address.h"

#include <algorithm>
#include <cctype>
#include <utility>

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

bool all_digits(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// Why the text after HOST: is no port number; empty when it is one.
std::string port_fault(std::string_view port) {
    if (port.empty()) {
        return "no port after the host";
    }
    if (!all_digits(port)) {
        return "port " + std::string(port) + " is not a number";
    }
    // More than five digits would be out of range, and might be out of stoul's too.
    const unsigned long number = port.size() > 5 ? 0 : std::stoul(std::string(port));
    if (number < 1 || number > HIGHEST_PORT) {
        return "port " + std::string(port) + " is not between 1 and 65535";
    }
    return {};
}

// A host name or an IPv4 address: letters, digits, hyphens, dots and underscores, as names are
// written; the resolver judges the rest.
std::string host_fault(std::string_view host) {
    if (host.empty()) {
        return "no host before the port";
    }
    const bool name_like = std::all_of(host.begin(), host.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_';
    });
    return name_like ? std::string() : "host " + std::string(host) + " is not a name or an address";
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

// Splits what follows the scheme into host and port; the fault when it is no HOST:PORT.
std::string split_address(std::string_view rest, NetworkAddress& address) {
    // What else a URL may hold, a user, a path, a query, a fragment, this one does not.
    for (const auto& [mark, what] :
         {std::pair{'@', "a user name"}, {'/', "a path"}, {'?', "a query"}, {'#', "a fragment"}}) {
        if (rest.find(mark) != std::string_view::npos) {
            return std::string(what) + " in the URL: only HOST:PORT is taken";
        }
    }
    std::string_view host;
    if (rest.starts_with('[')) {
        // An IPv6 address has colons of its own, which only the brackets set apart.
        const std::size_t close = rest.find(']');
        if (close == std::string_view::npos) {
            return "no ] after the IPv6 address";
        }
        host = rest.substr(1, close - 1);
        if (!valid_ipv6(host)) {
            return std::string(rest.substr(0, close + 1)) + " is not an IPv6 address";
        }
        if (rest.substr(close + 1, 1) != ":") {
            return "no port after the host";
        }
        rest.remove_prefix(close + 2);
    } else {
        const std::size_t colon = rest.find(':');
        if (colon == std::string_view::npos) {
            return host_fault(rest).empty() ? "no port after the host" : host_fault(rest);
        }
        host = rest.substr(0, colon);
        rest.remove_prefix(colon + 1);
        if (rest.find(':') != std::string_view::npos) {
            return "an IPv6 address goes in brackets: [ADDRESS]:PORT";
        }
        if (std::string fault = host_fault(host); !fault.empty()) {
            return fault;
        }
    }
    if (std::string fault = port_fault(rest); !fault.empty()) {
        return fault;
    }
    address = {std::string(host), std::string(rest)};
    return {};
}

}  // namespace

NetworkProtocol network_protocol_of(std::string_view device) {
    const Scheme* scheme = scheme_of(device);
    return scheme != nullptr ? scheme->protocol : NetworkProtocol::none;
}

std::optional<NetworkAddress> parse_network_address(std::string_view device) {
    const Scheme* scheme = scheme_of(device);
    NetworkAddress address;
    if (scheme == nullptr ||
        !split_address(device.substr(scheme->prefix.size()), address).empty()) {
        return std::nullopt;
    }
    return address;
}

std::string network_address_fault(std::string_view device) {
    const Scheme* scheme = scheme_of(device);
    NetworkAddress address;
    return scheme == nullptr ? std::string()
                             : split_address(device.substr(scheme->prefix.size()), address);
}
