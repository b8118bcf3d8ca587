#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "serial/clock.h"

using Bytes = std::vector<std::uint8_t>;

inline constexpr Millis NO_DEADLINE = -1;

enum class TransferEnd { running, normal, failed };

// What a role of the terminal asks of the line after each step: the bytes to send, the lines
// to print, and the time at which it wants to be woken when no byte comes. The roles are plain
// state machines over this one record, so they run the same over a real line and in a test.
struct Exchange {
    Bytes to_send;
    std::vector<std::string> events;
    Millis deadline = NO_DEADLINE;
    TransferEnd end = TransferEnd::running;
};
extern Exchange exchange;

void send_byte(std::uint8_t byte);
void send_bytes(const Bytes& bytes);
void report(std::string line);
void end_transfer(TransferEnd how);

// A role as the run loop drives it.
struct Role {
    void (*start)(Millis now);
    void (*take_byte)(std::uint8_t byte, Millis now);
    void (*time_passed)(Millis now);
    // Runs once a transfer has ended, before its last answer goes out on the line.
    void (*finish)();
};

// "00001": a record number as the line and the event lines write it.
std::string record_number(std::int32_t number);
