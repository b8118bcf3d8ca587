#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/result_code.h"
#include "port_backend.h"

struct LineContext;

inline constexpr std::uint16_t RX_QUEUE_SIZE = 789;
inline constexpr std::uint16_t TX_QUEUE_SIZE = 2 * RX_QUEUE_SIZE;

// The port of a transfer while it is open. A command that keeps the port open from one transfer
// to the next (the receive loop) hands it on from each transfer's context to the next one's.
struct PortState {
    std::int16_t com_id = -1;                // negative: no port open
    std::uint16_t com_line_error = 0;        // error bits of the last com_pending, & 0x000E
    std::string device;                      // the device of the last open, as the settings name it
    bool gone_noted = false;                 // its going away has been noted as the cause
    PortFault open_fault = PortFault::none;  // why the last open (or its settings) failed
    std::int16_t put_back = -1;              // a byte read and handed back (com_put_back), or -1
    PortBackend* backend = nullptr;          // the open device's: the one given, or `chosen`
    std::unique_ptr<PortBackend> chosen;     // the backend of the device, when none was given
};

// Opens the device of the port that the transfer's line settings name, with those settings.
ResultCode com_open(LineContext& ctx);
// Applies the line settings: 9 when the device refuses them, 75 when it went meanwhile (a
// terminal server that hung up).
ResultCode com_configure(LineContext& ctx);
void com_close(LineContext& ctx);
int com_flush_tx(LineContext& ctx);
int com_flush_rx(LineContext& ctx);
int com_write(LineContext& ctx, std::uint16_t length, const std::uint8_t* bytes);
std::int16_t com_getc(LineContext& ctx);
// The bytes waiting; what it finds changes nothing but the line error of the next byte.
std::uint16_t com_pending(LineContext& ctx);
// Hands a byte that com_getc gave back to the port: the next com_getc gives it again, and
// com_pending counts it. A wait before a transfer that looks at the bytes leaves the driver the
// one it is to begin with. A flush drops it with the rest.
void com_put_back(LineContext& ctx, std::uint8_t byte);

// The descriptor a wait may sleep on until bytes arrive; -1 when there is none.
int com_wait_fd(LineContext& ctx);
// The least time `bytes` characters take on the line at the port's settings (start bit, data
// bits, parity and stop bits), in whole microseconds rounded down.
std::int64_t com_line_us(const LineContext& ctx, std::uint32_t bytes);
// Whether the open device went away; the first time, that is noted as the transfer's cause.
bool com_gone(LineContext& ctx);
// The open device's identity (PortBackend::identity); empty when none is open or it has none.
std::string com_identity(LineContext& ctx);
// Whether the device of the last open may come (back) under its name (PortBackend::may_return).
bool com_may_return(LineContext& ctx);
