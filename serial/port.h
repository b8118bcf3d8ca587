#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/result_code.h"
#include "port_backend.h"

inline constexpr std::uint16_t RX_QUEUE_SIZE = 789;
inline constexpr std::uint16_t TX_QUEUE_SIZE = 2 * RX_QUEUE_SIZE;

struct PortState {
    std::int16_t com_id = -1;          // negative: no port open
    std::uint16_t com_line_error = 0;  // error bits of the last com_pending, & 0x000E
    bool polled_empty = false;         // com_pending found nothing since the last dispatch
    // How many bytes the device hands over at a time, as the first look after the last wait that
    // the port's bytes ended found them: 1 on a line that passes each byte on as it comes, the
    // whole text on a pseudo-terminal that has no line, a FIFO's worth on some adapters.
    std::uint16_t burst = 1;
    bool woken_by_port = false;  // the last wait watched the port; the next look measures burst
    std::string device;          // the device of the last open, as the settings name it
    bool gone_noted = false;     // its going away has been noted as the cause
    std::int16_t put_back = -1;  // a byte read and handed back (com_put_back), or -1
};
extern PortState port;

// The backend every com_open uses (by default the one the device text names; tests install the
// in-memory pair).
void set_port_backend(PortBackend* backend);

ResultCode com_open();
ResultCode com_configure();
void com_close();
int com_flush_tx();
int com_flush_rx();
int com_write(std::uint16_t length, const std::uint8_t* bytes);
std::int16_t com_getc();
std::uint16_t com_pending();
// Hands a byte that com_getc gave back to the port: the next com_getc gives it again, and
// com_pending counts it. A wait before a transfer that looks at the bytes leaves the driver the
// one it is to begin with. A flush drops it with the rest.
void com_put_back(std::uint8_t byte);

// For dispatch_pending: whether a waiting loop found the port empty since the last call
// (the flag is cleared), and the descriptor to wait on.
bool com_take_polled_empty();
int com_wait_fd();
// A wait that watched the port has ended: the next com_pending tells how many bytes it brought.
void com_waited_on_port();
// The least time `bytes` characters take on the line at the port's settings (start bit, data
// bits, parity and stop bits), in whole microseconds rounded down.
std::int64_t com_line_us(std::uint32_t bytes);
// Whether the open device went away; the first time, that is noted as the command's cause.
bool com_gone();
