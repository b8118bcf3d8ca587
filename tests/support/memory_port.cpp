#include "memory_port.h"

#include <algorithm>
#include <limits>

void MemoryPort::deliver(const Bytes& bytes, Millis delay_ms) {
    for (const std::uint8_t byte : bytes) {
        deliver_damaged(byte, 0, delay_ms);
    }
}

void MemoryPort::deliver_damaged(std::uint8_t byte, std::uint16_t error, Millis delay_ms) {
    const Millis at = clock_.now() + delay_ms;
    // Bytes delivered later with a shorter delay still come after those already due earlier.
    const auto after = std::upper_bound(scheduled_.begin(), scheduled_.end(), at,
                                        [](Millis t, const Arrival& a) { return t < a.at; });
    // With bytes due at 10, 20 and 20, one due at 15 goes second and another due at 20 goes last,
    // so equal times keep their order of delivery.
    scheduled_.insert(after, Arrival{at, byte, error});
}

void MemoryPort::flood(VirtualClock& clock, std::int16_t value, Millis lasting_ms) {
    flood_ = {&clock, static_cast<std::uint8_t>(value), value < 0 ? CE_RXPARITY : std::uint16_t{0},
              clock.now() + lasting_ms};
}

Millis MemoryPort::next_arrival() const {
    if (flooding()) {
        return clock_.now();
    }
    return scheduled_.empty() ? -1 : scheduled_.front().at;
}

PortError MemoryPort::open(const std::string& device, std::uint16_t, std::uint16_t) {
    open_times.push_back(clock_.now());
    if (open_fails) {
        return port_busy("pid 42");
    }
    if (open_fault != PortFault::none) {
        return {open_fault, open_fault == PortFault::missing ? "no such device" : "refused", {}};
    }
    opened_device = device;
    is_open = true;
    went_away = false;
    return {};
}

PortError MemoryPort::configure(std::string_view config_text, std::vector<std::string>& notices) {
    if (configure_fails) {
        return settings_refused(config_text, "");
    }
    configurations.emplace_back(config_text);
    if (!configure_notice.empty()) {
        notices.push_back(configure_notice);
    }
    return {};
}

void MemoryPort::flush_tx() {
    ++flush_tx_count;
}

void MemoryPort::flush_rx() {
    ++flush_rx_count;
    // Bytes already due are dropped too; those due later survive the flush.
    take_arrived();
    queue_.clear();
}

int MemoryPort::write(const std::uint8_t* bytes, std::uint16_t length) {
    const Bytes written(bytes, bytes + length);
    line.insert(line.end(), written.begin(), written.end());
    writes.push_back(written);
    write_times.push_back(clock_.now());
    // The callback runs after the write is recorded, so the peer sees it in the logs.
    if (on_write) {
        on_write(*this, written);
    }
    return length;
}

int MemoryPort::read_byte(std::uint8_t& byte) {
    take_arrived();
    if (queue_.empty() && flooding()) {
        byte = flood_.byte;
        flood_.clock->advance(1);
        return 1;
    }
    if (queue_.empty()) {
        return 0;
    }
    byte = queue_.front().byte;
    queue_.pop_front();
    return 1;
}

std::uint16_t MemoryPort::status(std::uint16_t* pending) {
    take_arrived();
    // A flood's damaged bytes are reported before each one, as the queue is read empty.
    const std::uint16_t word =
        error_word_ | (flooding() && queue_.empty() ? flood_.error : std::uint16_t{0});
    error_word_ = 0;
    if (pending != nullptr) {
        const std::size_t waiting = queue_.size() + (flooding() ? 1 : 0);
        *pending = static_cast<std::uint16_t>(
            std::min<std::size_t>(waiting, std::numeric_limits<std::uint16_t>::max()));
    }
    return word;
}

// A closed device loses what it had received; bytes still on the line arrive after the next open.
void MemoryPort::close() {
    is_open = false;
    queue_.clear();
}

void MemoryPort::take_arrived() {
    const Millis now = clock_.now();
    while (!scheduled_.empty() && scheduled_.front().at <= now) {
        const Arrival& arrival = scheduled_.front();
        // Errors gather on arrival, so the status can report one before its byte is read.
        error_word_ |= arrival.error;
        queue_.push_back(arrival);
        scheduled_.pop_front();
    }
}
