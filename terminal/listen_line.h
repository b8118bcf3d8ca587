#pragma once

#include <optional>
#include <string>

#include "base/cause.h"
#include "terminal/serial_line.h"

// A network port that the terminal serves on this machine's loopback interface, as a terminal
// server's raw TCP port does: each connection that the PC opens is the line of one transfer.

struct ListenAddress {
    std::string host;  // a loopback address: 127.x.x.x, or localhost
    int port = 0;      // 0: one the system has free
};

// "127.0.0.1:PORT" read, or why it cannot be served: only this machine may reach the terminal.
std::optional<ListenAddress> read_listen_address(const std::string& text, Cause& refused);

struct Listener {
    std::intptr_t handle = -1;
    int port = 0;  // the port taken, also when 0 was asked for
};

bool open_listener(const ListenAddress& address, Listener& listener, std::string& error);
// Waits for the next connection, and makes it the line; false when a stop came first or the
// listener failed (error then says why).
bool accept_line(Listener& listener, LineEnd& line, std::string& error);
void close_listener(Listener& listener);

// The URL by which the PC reaches the terminal: "socket://127.0.0.1:PORT".
std::string listener_url(const ListenAddress& address, const Listener& listener);
