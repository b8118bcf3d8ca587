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
    std::string cause;                 // the device's cause of the last failure (cause line)
};
extern PortState port;

// The backend every com_open uses (by default the one the device text names; tests install the
// in-memory pair).
void set_port_backend(PortBackend* backend);

// Who shows the notices of the backends (port_notice); nullptr: nobody.
void set_port_notice_sink(void (*sink)(std::string_view line));

ResultCode com_open();
ResultCode com_configure();
void com_close();
int com_flush_tx();
int com_flush_rx();
int com_write(std::uint16_t length, const std::uint8_t* bytes);
std::int16_t com_getc();
std::uint16_t com_pending();

// For dispatch_pending: whether a waiting loop found the port empty since the last call
// (the flag is cleared), and the descriptor to wait on.
bool com_take_polled_empty();
int com_wait_fd();
// Whether the open port's device is gone with nothing left to read: every wait may end now.
bool com_device_gone();

// For the cause line after a failed command: what the device said when it failed to open or went
// away ("DEVICE: CAUSE[; HINT]"), or empty; cleared by the call.
std::string com_take_cause();
