#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "port_backend.h"
#include "tcp_stream.h"

using Bytes = std::vector<std::uint8_t>;

// Connecting, sending, waiting for an answer of the server: each gets at most this long.
inline constexpr int NETWORK_WAIT_MS = 5000;

// A port on a terminal server over TCP: the connection carries the serial line's bytes, and
// what the server does with the line settings is the subclass's. The bytes read are kept here
// as a device's receive queue keeps them; a connection that ends is a device that is gone.
class NetworkPort : public PortBackend {
  public:
    PortError open(const std::string& device, std::uint16_t rx_queue, std::uint16_t) override;
    PortError configure(std::string_view config_text, std::vector<std::string>& notices) override;
    void flush_tx() override {}
    void flush_rx() override;
    int write(const std::uint8_t* bytes, std::uint16_t length) override;
    int read_byte(std::uint8_t& byte) override;
    std::uint16_t status(std::uint16_t* pending) override;
    void close() override;
    int wait_fd() const override;
    bool gone() const override;
    PortError why_gone() const override;

  protected:
    // Once connected: false when the server will not serve the port (the cause set).
    virtual bool start() { return true; }
    // Sets the server's line as the configuration text says: false when it did not (the cause
    // set). What the user should hear that is no failure goes to `notices`.
    virtual bool set_line(std::string_view config_text, std::vector<std::string>& notices) = 0;
    // The data bytes as they go on the connection.
    virtual void encode(std::span<const std::uint8_t> data, Bytes& out);
    // What came from the server: its data bytes go to `data`.
    virtual void decode(std::span<const std::uint8_t> in, std::deque<std::uint8_t>& data);

    bool usable() const { return stream_.is_open(); }
    // Throws away what was received and not read, the connection's bytes included; returns how
    // many data bytes that was.
    std::size_t discard_received();
    // Sends bytes as they are; false when the connection is lost.
    bool send_bytes(const Bytes& bytes);
    // While the port is set up: reads what the server sends (dropping its data) until `done`
    // holds; false when NETWORK_WAIT_MS passed first or the connection ended.
    bool await(const std::function<bool()>& done);
    // The cause of a failure, for the cause line (which names the URL).
    void fail(std::string_view text);
    // A notice about this port, "URL: text".
    std::string notice(std::string_view text) const;

  private:
    PortError failed(PortFault fault) const;
    void fill();
    void lose(const std::string& error);

    std::string url_;
    TcpStream stream_;
    std::deque<std::uint8_t> received_;
    std::size_t rx_limit_ = 0;
    bool lost_ = false;
    std::string cause_;
};

std::unique_ptr<PortBackend> make_socket_port();
std::unique_ptr<PortBackend> make_rfc2217_port();
