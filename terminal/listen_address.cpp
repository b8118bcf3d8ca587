#include "terminal/listen_line.h"

#include <charconv>

namespace {

constexpr int HIGHEST_PORT = 65535;

// 127.0.0.0/8 written as four numbers, or the name of it.
bool is_loopback(const std::string& host) {
    if (host == "localhost") {
        return true;
    }
    int parts[4];
    const char* at = host.data();
    const char* end = host.data() + host.size();
    for (int i = 0; i < 4; ++i) {
        const auto [next, error] = std::from_chars(at, end, parts[i]);
        if (error != std::errc() || next == at || parts[i] < 0 || parts[i] > 255) {
            return false;
        }
        at = next;
        if (i < 3) {
            if (at == end || *at != '.') {
                return false;
            }
            ++at;
        }
    }
    return at == end && parts[0] == 127;
}

}  // namespace

std::optional<ListenAddress> read_listen_address(const std::string& text, Cause& refused) {
    refused = {"--listen " + text, "", "give 127.0.0.1:PORT (0 takes a free port)"};
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos) {
        refused.cause = "no port";
        return std::nullopt;
    }
    ListenAddress address{text.substr(0, colon), 0};
    const char* first = text.data() + colon + 1;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, address.port);
    if (first == last || error != std::errc() || end != last || address.port < 0 ||
        address.port > HIGHEST_PORT) {
        refused.cause = "not a port number";
        return std::nullopt;
    }
    if (!is_loopback(address.host)) {
        refused.cause = "not a loopback address: the simulated terminal serves this machine only";
        return std::nullopt;
    }
    return address;
}

std::string listener_url(const ListenAddress& address, const Listener& listener) {
    return "socket://" + address.host + ":" + std::to_string(listener.port);
}
