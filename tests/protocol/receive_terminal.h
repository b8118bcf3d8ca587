#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files/dos_file.h"
#include "protocol/frames.h"
#include "protocol/receive_buffer.h"
#include "protocol/receive_disk_space.h"
#include "settings/program_settings.h"
#include "tests/protocol/line_fixture.h"

namespace receive_terminal {

// What the terminal sends in one go; one byte of it may come with a line error.
struct Burst {
    Bytes bytes;
    int damaged_at = -1;
    // 0: the bytes arrive together; otherwise each one when a line at this rate has carried it.
    std::uint32_t baud = 0;
};

// When a line at `baud` has carried the first `count` bytes (10 bits each), in whole
// milliseconds rounded up: never sooner than the line allows.
inline Millis line_time(std::size_t count, std::uint32_t baud) {
    const std::uint64_t bit_ms = std::uint64_t{count} * 10 * 1000;
    return static_cast<Millis>((bit_ms + baud - 1) / baud);
}

// The fields of a text, written apart for the reader.
inline std::string fields(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (std::string_view part : parts) {
        text += part;
    }
    return text;
}

inline Bytes bytes_of(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

inline Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A text as the PC stores it: the body, the end byte (ETB and ETX are both 0x03) and, when the
// BCC is on in the line's settings (the built-in ones unless a test gives its own), the BCC.
inline Bytes stored_text(const Bytes& body, const CommSettings& comm = {}) {
    Bytes text = body;
    text.push_back(0x03);
    if (comm.bcc_enabled != 0) {
        std::uint8_t bcc = 0;
        for (std::uint8_t byte : text) {
            bcc ^= byte;
        }
        text.push_back(bcc);
    }
    return text;
}

inline Bytes heading(std::string_view fields, const CommSettings& comm = {}) {
    return Bytes{0x01} + stored_text(bytes_of(fields), comm);
}
inline Bytes data_text(const Bytes& body, const CommSettings& comm = {}) {
    return Bytes{0x02} + stored_text(body, comm);
}
inline Bytes data_text(std::string_view body, const CommSettings& comm = {}) {
    return data_text(bytes_of(body), comm);
}

// The same text with its BCC spoiled.
inline Bytes with_bad_bcc(Bytes text) {
    text.back() ^= 0x40;
    return text;
}

// The terminal's side of a receive: the first burst starts the transfer, each further one answers
// the PC's next write; once the script has run out the terminal is silent.
inline void play(MemoryPort& port, std::vector<Burst> script) {
    // The line error is reported when its byte arrives, so that byte and the rest come a moment
    // later than the bytes before it, which the PC has read by then.
    auto send = [](MemoryPort& p, const Burst& burst) {
        for (std::size_t i = 0; i < burst.bytes.size(); ++i) {
            const auto at = static_cast<int>(i);
            Millis delay = burst.damaged_at >= 0 && at >= burst.damaged_at ? 1 : 0;
            if (burst.baud != 0) {
                delay = line_time(i + 1, burst.baud);
            }
            if (at == burst.damaged_at) {
                p.deliver_damaged(burst.bytes[i], CE_RXPARITY, delay);
            } else {
                p.deliver({burst.bytes[i]}, delay);
            }
        }
    };
    if (script.empty()) {
        return;
    }
    send(port, script.front());
    port.on_write = [script = std::move(script), next = std::size_t{1}, send](
                        MemoryPort& p, const Bytes&) mutable {
        if (next < script.size()) {
            send(p, script[next++]);
        }
    };
}

// A receive into a fresh directory, as the Receive command leaves things: the path split, the
// name the placeholder "(FILE)" unless a test chooses one, the free space the real one.
class ReceiveFixture : public LineFixture {
  protected:
    void SetUp() override {
        LineFixture::SetUp();
        choose("(FILE)");
    }

    void choose(const std::string& fname, const std::string& ext = "") {
        transfer.paths = TransferPaths{"", dir / "", fname, ext};
    }

    // Puts a text into the receive buffer as the driver stores it, for the checks to judge.
    void load(const Bytes& text) {
        std::copy(text.begin(), text.end(), receive.rcv_buffer);
        receive.rcv_pos = static_cast<int>(text.size());
    }
};

}  // namespace receive_terminal
