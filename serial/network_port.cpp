#include "network_port.h"

#include <algorithm>
#include <chrono>

#include "base/port_wait.h"
#include "network_address.h"

namespace {

constexpr std::size_t READ_CHUNK = 256;

}  // namespace

PortError NetworkPort::open(const std::string& device, std::uint16_t rx_queue, std::uint16_t) {
    close();
    url_ = device;
    cause_.clear();
    lost_ = false;
    received_.clear();
    rx_limit_ = rx_queue;
    const auto address = parse_network_address(device);
    if (!address) {
        fail(network_address_fault(device));
        return {PortFault::other, cause_, NETWORK_URL_HINT};
    }
    std::string error;
    if (!stream_.connect(address->host, address->port, NETWORK_WAIT_MS, error)) {
        fail(error);
        return failed(PortFault::other);
    }
    if (!start()) {
        stream_.close();
        return failed(PortFault::other);
    }
    return {};
}

PortError NetworkPort::configure(std::string_view config_text, std::vector<std::string>& notices) {
    if (set_line(config_text, notices)) {
        return {};
    }
    // A connection that ended meanwhile is a server that went, not a setting that it refused.
    return failed(lost_ ? PortFault::other : PortFault::refused);
}

void NetworkPort::flush_rx() {
    discard_received();
}

std::size_t NetworkPort::discard_received() {
    // What the connection holds now was received before the flush, as a device's queue holds it.
    fill();
    const std::size_t count = received_.size();
    received_.clear();
    return count;
}

int NetworkPort::write(const std::uint8_t* bytes, std::uint16_t length) {
    if (!usable()) {
        return -1;
    }
    Bytes out;
    encode({bytes, length}, out);
    return send_bytes(out) ? length : -1;
}

int NetworkPort::read_byte(std::uint8_t& byte) {
    if (received_.empty()) {
        fill();
    }
    if (received_.empty()) {
        return 0;
    }
    byte = received_.front();
    received_.pop_front();
    return 1;
}

std::uint16_t NetworkPort::status(std::uint16_t* pending) {
    if (received_.empty()) {
        fill();
    }
    if (pending != nullptr) {
        *pending = static_cast<std::uint16_t>(std::min<std::size_t>(received_.size(), 0xFFFF));
    }
    // The connection carries bytes, not characters on a line: there are no line errors to tell.
    return 0;
}

void NetworkPort::close() {
    stream_.close();
    received_.clear();
}

int NetworkPort::wait_fd() const {
    return stream_.wait_handle();
}

bool NetworkPort::gone() const {
    return lost_ && received_.empty();
}

PortError NetworkPort::why_gone() const {
    return {PortFault::other, cause_,
            "check the terminal server and the network to it, then repeat the transfer"};
}

void NetworkPort::encode(std::span<const std::uint8_t> data, Bytes& out) {
    out.insert(out.end(), data.begin(), data.end());
}

void NetworkPort::decode(std::span<const std::uint8_t> in, std::deque<std::uint8_t>& data) {
    data.insert(data.end(), in.begin(), in.end());
}

bool NetworkPort::send_bytes(const Bytes& bytes) {
    if (!usable()) {
        return false;
    }
    std::string error;
    if (!stream_.send(bytes.data(), bytes.size(), NETWORK_WAIT_MS, error)) {
        lose(error);
        return false;
    }
    return true;
}

bool NetworkPort::await(const std::function<bool()>& done) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(NETWORK_WAIT_MS);
    for (;;) {
        // Bytes that come while the port is being set up belong to no transfer yet; dropping
        // them keeps the queue from filling up before the server's answers are read.
        received_.clear();
        fill();
        if (done()) {
            return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (!usable() || left.count() <= 0) {
            return false;
        }
        wait_for_port(left.count(), stream_.wait_handle());
    }
}

void NetworkPort::fail(std::string_view text) {
    cause_ = std::string(text);
}

PortError NetworkPort::failed(PortFault fault) const {
    return {fault, cause_.empty() ? "the terminal server did not serve the port" : cause_,
            fault == PortFault::refused ? std::string{}
                                        : "check that the terminal server is on and serves "
                                          "this port"};
}

std::string NetworkPort::notice(std::string_view text) const {
    return url_ + ": " + std::string(text);
}

// Moves what the server sent into the receive queue, up to the queue's size.
void NetworkPort::fill() {
    while (usable() && received_.size() < rx_limit_) {
        std::uint8_t chunk[READ_CHUNK];
        const std::size_t wanted = std::min(READ_CHUNK, rx_limit_ - received_.size());
        std::string error;
        const long got = stream_.receive(chunk, wanted, error);
        if (got == 0) {
            return;
        }
        if (got < 0) {
            lose(error);
            return;
        }
        decode({chunk, static_cast<std::size_t>(got)}, received_);
        // Less than asked for: the connection is empty, and asking again would only say so.
        if (static_cast<std::size_t>(got) < wanted) {
            return;
        }
    }
}

// The connection ended: nothing more will come, and what came before it is still handed out.
void NetworkPort::lose(const std::string& error) {
    stream_.close();
    if (!lost_) {
        lost_ = true;
        fail(error.empty() ? "the server closed the connection" : error);
    }
}
