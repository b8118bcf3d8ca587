#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Error bits of the line status word, as the port layer masks them.
inline constexpr std::uint16_t CE_RXOVER = 0x0001;
inline constexpr std::uint16_t CE_OVERRUN = 0x0002;
inline constexpr std::uint16_t CE_RXPARITY = 0x0004;
inline constexpr std::uint16_t CE_FRAME = 0x0008;
inline constexpr std::uint16_t CE_BREAK = 0x0010;

// Why a device could not be opened or set up, in the kinds that a user acts on differently.
enum class PortFault : std::uint8_t {
    none,
    missing,     // no such device
    denied,      // this user may not open it
    busy,        // another program holds it
    not_a_port,  // it is there, but it is no serial device
    refused,     // it does not take the line settings
    other,       // anything else the system said
};

struct PortError {
    PortFault fault = PortFault::none;
    std::string cause;  // what went wrong, in the system's words: "permission denied"
    std::string hint;   // what to do, where the system tells more (the group to join); may be empty
    bool ok() const { return fault == PortFault::none; }
};

// The device does not take a configuration text such as "COM1:19200,n,8,1"; system_words are
// what the refusing call said, empty when the read-back showed it.
PortError settings_refused(std::string_view config_text, const std::string& system_words);
// Another program holds the device; holder names it where the system tells ("picocom, pid 42").
PortError port_busy(const std::string& holder);

// One operating system's serial device (or the in-memory pair of the tests). The port layer
// (port.h) keeps the protocol's contract on top of it.
class PortBackend {
  public:
    virtual ~PortBackend() = default;

    // Opens the device exclusively.
    virtual PortError open(const std::string& device, std::uint16_t rx_queue,
                           std::uint16_t tx_queue) = 0;
    // Applies a configuration text such as "COM1:19200,n,8,1" and reads it back. A fault of
    // PortFault::refused when the text or the device refused it. What the user should hear that is
    // no failure, such as a setting the device cannot take ("DEVICE: WHAT"), goes to `notices`.
    virtual PortError configure(std::string_view config_text,
                                std::vector<std::string>& notices) = 0;
    virtual void flush_tx() = 0;
    virtual void flush_rx() = 0;
    // Bytes queued, or a negative value on error.
    virtual int write(const std::uint8_t* bytes, std::uint16_t length) = 0;
    // 1 with a byte, 0 when none is waiting, negative on error (byte may still be set).
    virtual int read_byte(std::uint8_t& byte) = 0;
    // The error word since the last query (cleared by it); *pending gets the bytes waiting.
    virtual std::uint16_t status(std::uint16_t* pending) = 0;
    virtual void close() = 0;
    // A descriptor that becomes readable when bytes arrive, for waits that cost nothing;
    // -1 when there is none (the device is gone, or the backend has no descriptor). On Windows
    // it is the value of an event handle that bytes arriving signal (LongToHandle gives it back).
    virtual int wait_fd() const { return -1; }
    // true once the device is gone and every byte it sent has been read: nothing more will come,
    // so a wait for it may end at once (an adapter pulled out, the far end of a pseudo-terminal
    // closed, a network connection dropped).
    virtual bool gone() const { return false; }
    // Why it went, for the cause line.
    virtual PortError why_gone() const {
        return {PortFault::other,
                "the device went away (unplugged, switched off, or its far end closed)",
                "connect it again and repeat the transfer"};
    }
    // What tells the open device from another one that may come under its name later: a USB
    // adapter's serial number, else where it is plugged in. Empty where the system does not say.
    virtual std::string identity() const { return {}; }
    // Whether a device that is not there, or went, may come (back) under the name last opened:
    // an adapter plugged in again, a terminal server started again. A pseudo-terminal's own name
    // may not: its number goes to the next pair that any program opens.
    virtual bool may_return() const { return true; }
};

// The backend for real devices on this operating system.
std::unique_ptr<PortBackend> make_system_port();

// The backend for a device text: a network port's URL (socket://, rfc2217://) or a device of
// this operating system.
std::unique_ptr<PortBackend> make_port_backend(std::string_view device);
