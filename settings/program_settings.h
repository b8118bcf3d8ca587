#pragma once

#include <array>
#include <cstdint>
#include <string>

// The values that the settings file holds, as plain types. The loaded settings themselves are
// settings.h's; the layers below the commands see only the values a transfer was given.

// The serial line and protocol options, loaded whole or not at all.
struct CommSettings {
    std::int16_t port_index = 0;      // 0..3 for COM1..COM4
    std::uint32_t baud_rate = 19200;  // wider than 16 bits so that 57600 and 115200 fit
    std::int16_t eight_data_bits = 1;
    std::int16_t parity = 0;  // 0 none, 1 odd, 2 even
    std::int16_t two_stop_bits = 0;
    std::uint8_t bcc_enabled = 1;     // key "HParity"
    std::uint8_t serial_numbers = 1;  // key "Serial"
};

struct WindowPlacement {
    std::int16_t x = 100;
    std::int16_t y = 100;
    std::int16_t width = 300;
    std::int16_t height = 200;
};

inline constexpr int PORT_COUNT = 4;

// What COM1..COM4 mean on this machine until the settings file says otherwise.
#ifdef _WIN32
inline const std::array<std::string, PORT_COUNT> default_port_devices = {"COM1", "COM2", "COM3",
                                                                         "COM4"};
#else
inline const std::array<std::string, PORT_COUNT> default_port_devices = {
    "/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3"};
#endif

inline constexpr std::uint16_t TRACE_LEVEL = 2;  // the "Verbose" that turns the trace on

// Everything the settings file holds, as the running program uses it.
struct ProgramSettings {
    CommSettings comm;
    std::uint16_t binary_file = 0;
    std::uint8_t max_speed = 0;
    std::uint16_t verbose = 0;
    WindowPlacement window_placement;
    // The device each of COM1..COM4 means on this machine (section "Ports").
    std::array<std::string, PORT_COUNT> port_devices = default_port_devices;
};
