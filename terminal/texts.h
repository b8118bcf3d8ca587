#pragma once

#include <cstdint>
#include <string>

#include "terminal/exchange.h"
#include "terminal/record_layout.h"

// What both ends must agree on, since nothing in a text tells.
struct TextFormat {
    bool bcc = true;
    bool serial = true;
};

// What a heading announces.
struct HeadingContent {
    std::string name;  // as it goes in the name field, without the blanks
    std::int32_t records = 0;
    RecordLayout layout;
};

// Each returns the whole text, start sequence included; empty when a value does not fit.
Bytes build_heading(const HeadingContent& heading, const TextFormat& format);
Bytes build_data_text(std::int32_t serial_no, const Bytes& record, const RecordLayout& layout,
                      bool last, const TextFormat& format);

// Makes the block check of a finished text wrong.
void spoil_bcc(Bytes& text);

// "DATA.TXT records=3 fields=10,5,20" or "PROG.PD3 records=2 record=128"
std::string describe_heading(const HeadingContent& heading);
