/*
 * Carries the program's port calls to one backend at a time and keeps what must last between them
 * in `port`. com_open chooses the backend, opens the device and configures it; after that
 * com_pending polls and com_getc takes the bytes, marking one when the last poll found a line
 * error. The polls also leave notes for the dispatcher: whether the port was found empty, and how
 * many bytes one wake-up brought.
 */
#include "port.h"

#include <memory>
#include <utility>

#include "base/cause.h"
#include "base/frontend.h"
#include "settings/com_param.h"
#include "settings/settings.h"

PortState port;

namespace {

// Overrun, parity and framing: the errors that mark the next byte handed out.
constexpr std::uint16_t MARKING_ERRORS = CE_OVERRUN | CE_RXPARITY | CE_FRAME;
constexpr std::int16_t NO_PORT = -1;

PortBackend* installed_backend = nullptr;
// The backend of the device opened last, when none is installed.
std::unique_ptr<PortBackend> chosen_backend;

// chosen_backend is null until com_open makes one, so callers check is_open() first.
PortBackend& backend() {
    return installed_backend != nullptr ? *installed_backend : *chosen_backend;
}

bool is_open() {
    return port.com_id >= 0;
}

void note_port_error(const PortError& error) {
    std::string hint = error.hint;
    if (hint.empty() &&
        (error.fault == PortFault::missing || error.fault == PortFault::not_a_port)) {
        hint = "see " + std::string(frontend().port_list());
    }
    note_cause(port.device, error.cause, hint);
}

}  // namespace

// The backend stays the caller's and must outlive its use here; nullptr returns to choosing one by
// device.
void set_port_backend(PortBackend* backend) {
    installed_backend = backend;
}

void port_notice(std::string_view line) {
    frontend().cause_line(line);
}

ResultCode com_open() {
    // A second open would leave the first one's device held until the program ends.
    com_close();
    port.com_line_error = 0;
    port.com_id = NO_PORT;
    port.burst = 1;
    port.woken_by_port = false;
    port.put_back = -1;
    const std::int16_t index = settings.comm.port_index;
    if (index < 0 || index >= PORT_COUNT) {
        return Er_PORT;
    }
    port.device = settings.port_devices[index];
    port.gone_noted = false;
    if (installed_backend == nullptr) {
        chosen_backend = make_port_backend(port.device);
    }
    if (const PortError error = backend().open(port.device, RX_QUEUE_SIZE, TX_QUEUE_SIZE);
        !error.ok()) {
        note_port_error(error);
        return Er_PORT;
    }
    // Set before configuring, because com_configure and com_close both turn back while the port
    // does not count as open.
    port.com_id = index;
    const ResultCode configured = com_configure();
    if (configured != Er_NOERROR) {
        com_close();
        return configured;
    }
    return Er_NOERROR;
}

ResultCode com_configure() {
    if (!is_open()) {
        return Er_OPTION;
    }
    const PortError error = backend().configure(format_line_settings("COM", settings.comm));
    if (!error.ok()) {
        note_port_error(error);
        return Er_OPTION;
    }
    return Er_NOERROR;
}

void com_close() {
    if (!is_open()) {
        return;
    }
    // Flushed while com_id is still set, or com_flush_tx would do nothing.
    com_flush_tx();
    backend().close();
    port.com_id = NO_PORT;
}

int com_flush_tx() {
    if (!is_open()) {
        return -1;
    }
    backend().flush_tx();
    return 0;
}

int com_flush_rx() {
    if (!is_open()) {
        return -1;
    }
    // The byte put back is unread input too; kept, it would turn up ahead of the next answer.
    port.put_back = -1;
    backend().flush_rx();
    return 0;
}

int com_write(std::uint16_t length, const std::uint8_t* bytes) {
    if (!is_open()) {
        return -1;
    }
    // An answer is sent only once the peer waits for it, so whatever is still unread belongs to
    // an earlier exchange.
    com_flush_rx();
    const int queued = backend().write(bytes, length);
    if (queued >= 0) {
        return queued;
    }
    std::uint16_t ignored;
    backend().status(&ignored);
    return -1;
}

std::int16_t com_getc() {
    if (!is_open()) {
        return -1;
    }
    if (port.put_back >= 0) {
        // Handed out unmarked and ahead of the device's bytes; a noted line error waits for the
        // next byte read from the device.
        return std::exchange(port.put_back, std::int16_t{-1});
    }
    std::uint8_t byte = 0;
    const int got = backend().read_byte(byte);
    if (got == 0) {
        return -1;
    }
    if (got > 0 && port.com_line_error == 0) {
        return byte;
    }
    if (got < 0) {
        backend().status(nullptr);
    }
    // Cleared here so that one error marks one byte: 0x41 comes out as 0x41 - 256 = -191, that is
    // 0xFF41.
    port.com_line_error = 0;
    // The high byte all ones, the low byte the byte read.
    return static_cast<std::int16_t>(byte - 256);
}

std::uint16_t com_pending() {
    std::uint16_t pending = 0;
    if (is_open()) {
        // Replaces the earlier value, so com_getc goes by what the latest poll found.
        port.com_line_error = backend().status(&pending) & MARKING_ERRORS;
        if (port.put_back >= 0) {
            ++pending;
        }
    }
    // An empty poll is remembered until com_take_polled_empty fetches it. The burst is learned
    // only from the first poll after a wait on the port, as later counts would not show what one
    // wake-up brings.
    if (pending == 0) {
        port.polled_empty = true;
    } else if (port.woken_by_port) {
        port.burst = pending;
    }
    port.woken_by_port = false;
    return pending;
}

void com_put_back(std::uint8_t byte) {
    // There is room for one byte; a second one replaces it.
    port.put_back = byte;
}

bool com_take_polled_empty() {
    const bool empty = port.polled_empty;
    port.polled_empty = false;
    return empty;
}

int com_wait_fd() {
    return is_open() ? backend().wait_fd() : -1;
}

void com_waited_on_port() {
    port.woken_by_port = true;
}

std::int64_t com_line_us(std::uint32_t bytes) {
    const CommSettings& comm = settings.comm;
    // Guards the division below.
    if (comm.baud_rate == 0) {
        return 0;
    }
    const std::int64_t parity_bits = comm.parity == 1 || comm.parity == 2 ? 1 : 0;
    const std::int64_t bits_per_char =
        1 + (comm.eight_data_bits != 0 ? 8 : 7) + parity_bits + (comm.two_stop_bits != 0 ? 2 : 1);
    // Widened to 64 bits before multiplying, as the product soon passes 32. With 8 data bits, no
    // parity and 1 stop bit a character is 10 bits, so 96 bytes at 9600 baud take 100'000
    // microseconds.
    return static_cast<std::int64_t>(bytes) * bits_per_char * 1'000'000 / comm.baud_rate;
}

bool com_gone() {
    if (!is_open() || !backend().gone()) {
        return false;
    }
    // The cause is noted once per com_open, however often this is asked; the answer stays true.
    if (!port.gone_noted) {
        port.gone_noted = true;
        const PortError why = backend().why_gone();
        note_cause(port.device, why.cause, why.hint);
    }
    return true;
}
