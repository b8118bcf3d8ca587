#include <cstdio>
#include <string_view>

#include "service_units.h"

std::string systemd_path_escape(const std::string& path) {
    std::vector<std::string_view> parts;
    std::string_view rest = path;
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    }
    if (parts.empty()) {
        return "-";
    }
    std::string escaped;
    for (const std::string_view part : parts) {
        if (!escaped.empty()) {
            escaped += '-';
        }
        for (const char c : part) {
            const auto byte = static_cast<unsigned char>(c);
            const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                               (byte >= '0' && byte <= '9') || c == ':' || c == '_' ||
                               (c == '.' && !escaped.empty());
            if (plain) {
                escaped += c;
            } else {
                char code[5];
                std::snprintf(code, sizeof code, "\\x%02x", byte);
                escaped += code;
            }
        }
    }
    return escaped;
}

std::string receiver_unit(const std::string& port) {
    constexpr std::string_view DEVICES = "/dev/";
    if (!port.starts_with(DEVICES)) {
        return {};
    }
    return "ostrel-receive@" + systemd_path_escape(port.substr(DEVICES.size())) + ".service";
}
