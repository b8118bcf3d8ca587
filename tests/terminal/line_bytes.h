#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "terminal/exchange.h"

inline Bytes bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

inline Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A text as the other end sends it: the start byte, the body (its end byte included) and the
// exclusive-or of the body, computed here on its own so that a wrong BCC in the code shows.
inline Bytes framed(std::uint8_t start, std::string_view body) {
    std::uint8_t bcc = 0;
    for (char c : body) {
        bcc ^= static_cast<std::uint8_t>(c);
    }
    return Bytes{start} + bytes(body) + Bytes{bcc};
}

inline Bytes unchecked(std::uint8_t start, std::string_view body) {
    return Bytes{start} + bytes(body);
}

inline const Bytes ack{0x06};
inline const Bytes nak{0x15};
inline const Bytes eot{0x04};
inline const Bytes enq{0x05};
inline const Bytes nothing{};
inline constexpr std::uint8_t soh = 0x01;
inline constexpr std::uint8_t stx = 0x02;
