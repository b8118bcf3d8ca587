#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "program_settings.h"

// The line settings as the "ComParam" text spells them, for example "com2:9600,e,7,2".
struct ComParam {
    std::int16_t port_index = 0;
    std::uint32_t baud_rate = 0;
    std::int16_t parity = 0;
    std::int16_t eight_data_bits = 0;
    std::int16_t two_stop_bits = 0;
};

// The rates a "ComParam" text may name, in the order they are searched.
inline constexpr std::array<std::uint32_t, 10> com_param_bauds = {9600,  4800, 38400, 14400, 7200,
                                                                  19200, 2400, 1200,  600,   300};
inline constexpr std::uint32_t com_param_top_baud = 19200;
inline constexpr std::uint32_t com_param_max_speed_baud = 38400;  // only with "Maxspeed"

// "COM" in any case, the port 1 to 4, a rate of the list, the parity letter n, o or e, 7 or 8 data
// bits and 1 or 2 stop bits, each two parted by any run of characters that are neither letters
// nor digits, and nothing after the stop bits. nullopt when the text breaks any of that.
std::optional<ComParam> parse_com_param(std::string_view text, bool max_speed);

// The line settings as "<port word><n>:<baud>,<parity>,<data bits>,<stop bits>": the settings
// file writes them with "com", the port's configuration text with "COM".
std::string format_line_settings(const char* port_word, const CommSettings& comm);

// The "ComParam" text of the line settings, as parse_com_param reads it back.
inline std::string format_com_param(const CommSettings& comm) {
    return format_line_settings("com", comm);
}
