#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "serial/clock.h"
#include "serial/port_backend.h"
#include "virtual_clock.h"

using Bytes = std::vector<std::uint8_t>;

// The in-memory port of the tests: the PC's side is the PortBackend; the far end is a scripted
// peer that sees every write and answers with bytes that arrive at a virtual time.
class MemoryPort : public PortBackend {
  public:
    explicit MemoryPort(Clock& clock) : clock_(clock) {}

    // --- the peer's side ---
    // Called after every write of the PC with the bytes of that write.
    std::function<void(MemoryPort&, const Bytes& written)> on_write;
    // Bytes that reach the PC after delay_ms of virtual time.
    void deliver(const Bytes& bytes, Millis delay_ms = 0);
    // One byte that arrives with a line error (parity by default).
    void deliver_damaged(std::uint8_t byte, std::uint16_t error = CE_RXPARITY, Millis delay_ms = 0);
    // A peer that sends without a pause for the next lasting_ms: a byte always waits, however
    // many the PC reads or throws away, and each one read moves the clock on by a millisecond,
    // the PC's time on it. A negative value is a byte that comes with a line error (value + 256).
    // It ends, so that a PC that never stops reading fails its test instead of hanging it.
    void flood(VirtualClock& clock, std::int16_t value, Millis lasting_ms = 600'000);
    bool flooding() const { return flood_.clock != nullptr && flood_.clock->now() < flood_.until; }
    // Virtual time of the next byte not yet arrived; -1 when none is scheduled.
    Millis next_arrival() const;

    Bytes line;                               // everything the PC wrote, in order
    std::vector<Bytes> writes;                // the same, one entry per write
    std::vector<Millis> write_times;          // the virtual time of each write
    std::vector<std::string> configurations;  // every configuration text applied
    std::string opened_device;
    bool open_fails = false;                 // as a device that another program holds (pid 42)
    PortFault open_fault = PortFault::none;  // an open fails so: missing, denied, ...
    std::vector<Millis> open_times;          // the virtual time of every open tried
    std::string device_identity;             // what identity() tells of the device there
    bool configure_fails = false;
    std::string configure_notice;  // told at each configure, as a raw TCP port tells its own
    bool went_away = false;        // the device vanished: gone() from now until the next open
    int flush_tx_count = 0;
    int flush_rx_count = 0;
    bool is_open = false;

    // --- PortBackend ---
    PortError open(const std::string& device, std::uint16_t rx_queue,
                   std::uint16_t tx_queue) override;
    PortError configure(std::string_view config_text, std::vector<std::string>& notices) override;
    void flush_tx() override;
    void flush_rx() override;
    int write(const std::uint8_t* bytes, std::uint16_t length) override;
    int read_byte(std::uint8_t& byte) override;
    std::uint16_t status(std::uint16_t* pending) override;
    void close() override;
    // Stands for a descriptor: only the recording front end sees it, and then wakes at the next
    // arrival.
    static constexpr int WAIT_FD = 1 << 30;
    int wait_fd() const override { return WAIT_FD; }
    bool gone() const override { return is_open && went_away; }
    std::string identity() const override { return device_identity; }

  private:
    struct Arrival {
        Millis at;
        std::uint8_t byte;
        std::uint16_t error;
    };
    void take_arrived();

    Clock& clock_;
    struct Flood {
        VirtualClock* clock = nullptr;  // the clock it moves on; nullptr: no flood
        std::uint8_t byte = 0;
        std::uint16_t error = 0;
        Millis until = 0;
    };
    Flood flood_;
    std::deque<Arrival> scheduled_;  // in order of arrival
    std::deque<Arrival> queue_;      // arrived, unread (the receive queue)
    std::uint16_t error_word_ = 0;
};
