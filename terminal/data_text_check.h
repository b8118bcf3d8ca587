#pragma once

#include <cstdint>
#include <vector>

#include "terminal/exchange.h"
#include "terminal/texts.h"

struct TextVerdict {
    const char* refusal = nullptr;  // nullptr: the text is good
    std::int32_t number = 0;        // the record it stands for
    bool repeat = false;            // a good copy of the record stored last
    Bytes record;                   // the record of a good new text, without separators
};

// Bytes of a data text between its start sequence and its end sequence.
std::size_t body_length(const RecordLayout& layout, const TextFormat& format);

// The record a text stands for: its serial number when it carries a readable one, else the
// record after the `stored` ones.
std::int32_t claimed_number(const Bytes& text, const TextFormat& format, std::int32_t stored);

// Judges a received data text (everything after its start sequence, BCC included) against the
// accepted heading and the records stored so far.
TextVerdict check_data_text(const Bytes& text, bool overlong, const TextFormat& format,
                            const HeadingContent& heading, const std::vector<Bytes>& stored);
