#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// One TCP connection to a terminal server, over the system's sockets. Nothing blocks longer than
// the time it is given; failures come with the system's own text.
class TcpStream {
  public:
    TcpStream();
    ~TcpStream();
    TcpStream(const TcpStream&) = delete;
    TcpStream& operator=(const TcpStream&) = delete;

    // Connects to the first address of host that takes the connection within timeout_ms.
    // false: `error` says why (the host unknown, the connection refused, no answer in time).
    bool connect(const std::string& host, const std::string& port, int timeout_ms,
                 std::string& error);
    // Sends all the bytes, waiting at most timeout_ms for the connection to take them.
    // false: the connection is lost, or took nothing for that long (`error` says which).
    bool send(const std::uint8_t* bytes, std::size_t length, int timeout_ms, std::string& error);
    // Bytes read into buffer (at most size): above 0 some, 0 none waiting, -1 the connection
    // ended: `error` empty when the server closed it, else the system's text.
    long receive(std::uint8_t* buffer, std::size_t size, std::string& error);
    void close();
    bool is_open() const;
    // What becomes ready when bytes (or the end) arrive: the socket's descriptor on POSIX, the
    // value of an event handle on Windows, as PortBackend::wait_fd gives it; -1 when closed.
    int wait_handle() const;

  private:
    struct SystemSocket;  // what each system keeps of an open connection
    std::unique_ptr<SystemSocket> socket_;
};
