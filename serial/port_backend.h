#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// Error bits of the line status word, as the port layer masks them.
inline constexpr std::uint16_t CE_RXOVER = 0x0001;
inline constexpr std::uint16_t CE_OVERRUN = 0x0002;
inline constexpr std::uint16_t CE_RXPARITY = 0x0004;
inline constexpr std::uint16_t CE_FRAME = 0x0008;
inline constexpr std::uint16_t CE_BREAK = 0x0010;

// One operating system's serial device (or the in-memory pair of the tests). The port layer
// (port.h) keeps the protocol's contract on top of it.
class PortBackend {
  public:
    virtual ~PortBackend() = default;

    // Opens the device exclusively. false: missing, busy or denied.
    virtual bool open(const std::string& device, std::uint16_t rx_queue,
                      std::uint16_t tx_queue) = 0;
    // Applies a configuration text such as "COM1:19200,n,8,1" and reads it back.
    // false: the text or the device refused it.
    virtual bool configure(std::string_view config_text) = 0;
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
    // so a wait for it may end at once.
    virtual bool gone() const { return false; }
    // What the system said about the last failure to open, configure or keep the device, as the
    // body of a cause line, "DEVICE: CAUSE[; HINT]"; empty when there is nothing to add.
    virtual std::string cause() const { return {}; }
};

// The backend for real devices on this operating system.
std::unique_ptr<PortBackend> make_system_port();

// The backend for a device text: a network port's URL (socket://, rfc2217://) or a device of
// this operating system.
std::unique_ptr<PortBackend> make_port_backend(std::string_view device);

// A line for the user while the port is in use that is no failure, such as a setting the device
// cannot take ("DEVICE: WHAT"); the front end's sink shows it (set_port_notice_sink, port.h).
void port_notice(std::string_view line);
