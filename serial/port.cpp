#include "port.h"

#include <utility>

#include "line_context.h"
#include "network_address.h"
#include "settings/com_param.h"

namespace {

// Overrun, parity and framing: the errors that mark the next byte handed out.
constexpr std::uint16_t MARKING_ERRORS = CE_OVERRUN | CE_RXPARITY | CE_FRAME;
constexpr std::int16_t NO_PORT = -1;

bool is_open(const LineContext& ctx) {
    return ctx.port.com_id >= 0;
}

PortBackend& backend(LineContext& ctx) {
    return *ctx.port.backend;
}

// A name that is no port's can only have come from where the devices were read: it is named.
std::string named_where(const LineContext& ctx) {
    if (ctx.line.settings_path.empty() || network_address_fault(ctx.port.device).empty()) {
        return {};
    }
    return " (COM" + std::to_string(ctx.line.comm.port_index + 1) + " in [Ports] of " +
           ctx.line.settings_path + ")";
}

void note_port_error(LineContext& ctx, const PortError& error) {
    std::string hint = error.hint;
    if (hint.empty() &&
        (error.fault == PortFault::missing || error.fault == PortFault::not_a_port)) {
        hint = "see " + std::string(ctx.frontend->port_list());
    }
    ctx.causes.note(ctx.port.device, error.cause + named_where(ctx), hint);
}

}  // namespace

ResultCode com_open(LineContext& ctx) {
    // A second open would leave the first one's device held until the program ends.
    com_close(ctx);
    PortState& port = ctx.port;
    port.com_line_error = 0;
    port.com_id = NO_PORT;
    port.put_back = -1;
    const std::int16_t index = ctx.line.comm.port_index;
    if (index < 0 || index >= PORT_COUNT) {
        // No device is named: none will come.
        port.open_fault = PortFault::not_a_port;
        return Er_PORT;
    }
    port.device = ctx.line.port_devices[static_cast<std::size_t>(index)];
    port.gone_noted = false;
    if (ctx.line.port_backend != nullptr) {
        port.backend = ctx.line.port_backend;
    } else {
        port.chosen = make_port_backend(port.device);
        port.backend = port.chosen.get();
    }
    if (const PortError error = backend(ctx).open(port.device, RX_QUEUE_SIZE, TX_QUEUE_SIZE);
        !error.ok()) {
        port.open_fault = error.fault;
        note_port_error(ctx, error);
        return Er_PORT;
    }
    port.open_fault = PortFault::none;
    port.com_id = index;
    const ResultCode configured = com_configure(ctx);
    if (configured != Er_NOERROR) {
        com_close(ctx);
        return configured;
    }
    return Er_NOERROR;
}

ResultCode com_configure(LineContext& ctx) {
    if (!is_open(ctx)) {
        return Er_OPTION;
    }
    std::vector<std::string> notices;
    const PortError error =
        backend(ctx).configure(format_line_settings("COM", ctx.line.comm), notices);
    if (ctx.line.settings_notices) {
        for (const std::string& notice : notices) {
            ctx.frontend->cause_line(notice);
        }
    }
    if (!error.ok()) {
        note_port_error(ctx, error);
        ctx.port.open_fault = error.fault;
        // Settings refused are the user's to change; a device lost while they were set is a port
        // that went.
        return error.fault == PortFault::refused ? Er_OPTION : Er_PORT;
    }
    return Er_NOERROR;
}

void com_close(LineContext& ctx) {
    if (!is_open(ctx)) {
        return;
    }
    com_flush_tx(ctx);
    backend(ctx).close();
    ctx.port.com_id = NO_PORT;
}

int com_flush_tx(LineContext& ctx) {
    if (!is_open(ctx)) {
        return -1;
    }
    backend(ctx).flush_tx();
    return 0;
}

int com_flush_rx(LineContext& ctx) {
    if (!is_open(ctx)) {
        return -1;
    }
    ctx.port.put_back = -1;
    backend(ctx).flush_rx();
    return 0;
}

int com_write(LineContext& ctx, std::uint16_t length, const std::uint8_t* bytes) {
    if (!is_open(ctx)) {
        return -1;
    }
    // An answer is sent only once the peer waits for it, so whatever is still unread belongs to
    // an earlier exchange.
    com_flush_rx(ctx);
    const int queued = backend(ctx).write(bytes, length);
    if (queued >= 0) {
        return queued;
    }
    std::uint16_t ignored;
    backend(ctx).status(&ignored);
    return -1;
}

std::int16_t com_getc(LineContext& ctx) {
    if (!is_open(ctx)) {
        return -1;
    }
    PortState& port = ctx.port;
    if (port.put_back >= 0) {
        return std::exchange(port.put_back, std::int16_t{-1});
    }
    std::uint8_t byte = 0;
    const int got = backend(ctx).read_byte(byte);
    if (got == 0) {
        return -1;
    }
    if (got > 0 && port.com_line_error == 0) {
        return byte;
    }
    if (got < 0) {
        backend(ctx).status(nullptr);
    }
    port.com_line_error = 0;
    // The high byte all ones, the low byte the byte read.
    return static_cast<std::int16_t>(byte - 256);
}

std::uint16_t com_pending(LineContext& ctx) {
    if (!is_open(ctx)) {
        return 0;
    }
    std::uint16_t pending = 0;
    PortState& port = ctx.port;
    port.com_line_error = backend(ctx).status(&pending) & MARKING_ERRORS;
    if (port.put_back >= 0) {
        ++pending;
    }
    return pending;
}

void com_put_back(LineContext& ctx, std::uint8_t byte) {
    ctx.port.put_back = byte;
}

int com_wait_fd(LineContext& ctx) {
    return is_open(ctx) ? backend(ctx).wait_fd() : -1;
}

std::int64_t com_line_us(const LineContext& ctx, std::uint32_t bytes) {
    const CommSettings& comm = ctx.line.comm;
    if (comm.baud_rate == 0) {
        return 0;
    }
    const std::int64_t parity_bits = comm.parity == 1 || comm.parity == 2 ? 1 : 0;
    const std::int64_t bits_per_char =
        1 + (comm.eight_data_bits != 0 ? 8 : 7) + parity_bits + (comm.two_stop_bits != 0 ? 2 : 1);
    return static_cast<std::int64_t>(bytes) * bits_per_char * 1'000'000 / comm.baud_rate;
}

bool com_gone(LineContext& ctx) {
    if (!is_open(ctx) || !backend(ctx).gone()) {
        return false;
    }
    PortState& port = ctx.port;
    if (!port.gone_noted) {
        port.gone_noted = true;
        const PortError why = backend(ctx).why_gone();
        ctx.causes.note(port.device, why.cause, why.hint);
    }
    return true;
}

std::string com_identity(LineContext& ctx) {
    return is_open(ctx) ? backend(ctx).identity() : std::string();
}

bool com_may_return(LineContext& ctx) {
    return ctx.port.backend == nullptr || backend(ctx).may_return();
}
