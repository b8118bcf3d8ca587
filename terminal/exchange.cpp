/*
 * Appends to the shared Exchange what a role wants sent or printed, and marks there how its
 * transfer ended.
 */
#include "terminal/exchange.h"

#include <cstdio>

Exchange exchange;

void send_byte(std::uint8_t byte) {
    exchange.to_send.push_back(byte);
}

void send_bytes(const Bytes& bytes) {
    exchange.to_send.insert(exchange.to_send.end(), bytes.begin(), bytes.end());
}

void report(std::string line) {
    exchange.events.push_back(std::move(line));
}

void end_transfer(TransferEnd how) {
    exchange.end = how;
    // An ended transfer must not wake the role again.
    exchange.deadline = NO_DEADLINE;
}

std::string record_number(std::int32_t number) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%05ld", static_cast<long>(number));
    return digits;
}
