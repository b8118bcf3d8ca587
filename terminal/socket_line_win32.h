#pragma once

// The connections that the terminal serves (listen_line_win32.cpp) as lines of serial_line.h:
// a Winsock socket has no descriptor of the runtime, so each gets a number of its own, above
// every descriptor. Include after <winsock2.h>.

#include <cstddef>
#include <cstdint>

// The line's number of a connection, which it owns from now on.
int add_socket_line(SOCKET socket);
bool is_socket_line(int fd);
void close_socket_line(int fd);

// Bytes waiting (0 when none), or -1 when the PC hung up or the connection failed.
long socket_waiting(int fd);
// What to sleep on until bytes or the hang-up come; nullptr when nothing can be waited for.
HANDLE socket_wake(int fd);
long socket_read(int fd, std::uint8_t* buffer, std::size_t size);
long socket_write(int fd, const std::uint8_t* bytes, std::size_t count);
