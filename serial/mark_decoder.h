#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

// Undoes the in-band marking of received bytes that a terminal device adds when it is asked to
// mark line errors: 0xFF 0x00 x is the byte x received with an error, 0xFF 0xFF is a plain 0xFF.
// A marking may be split across reads, so the decoder remembers how much of one it has seen.
struct MarkDecoder {
    std::uint8_t escape_seen = 0;  // 0, 1 (0xFF) or 2 (0xFF 0x00)
};

// Appends the decoded bytes of in[0..count) to out; returns whether one of them was marked.
bool decode_marked(MarkDecoder& decoder, const std::uint8_t* in, std::size_t count,
                   std::deque<std::uint8_t>& out);
