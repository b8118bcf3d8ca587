#pragma once

#include <cstdint>
#include <string_view>

// The four line values of a configuration text such as "COM1:19200,n,8,1".
struct LineSettings {
    std::uint32_t baud_rate = 0;
    char parity = 'n';  // 'n', 'o' or 'e'
    std::uint8_t data_bits = 8;
    std::uint8_t stop_bits = 1;
};

// Accepts "COM<n>:<baud>,<n|o|e>,<7|8>,<1|2>" (letters in either case) and nothing else.
bool parse_line_settings(std::string_view text, LineSettings& line);
