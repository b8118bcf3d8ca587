// rfc2217://HOST:PORT: Telnet with the COM port control option, which lets the server's serial
// line be set from here. Before the first byte the line gets the settings of the transfer, and
// the server's answers must say it took them.
#include <array>
#include <cstdlib>
#include <string>

#include "line_settings.h"
#include "network_port.h"
#include "telnet_codec.h"

namespace {

using namespace telnet;

// 2 %: the rate a UART still reads right.
constexpr std::int64_t BAUD_TOLERANCE_DIVISOR = 50;

struct Setting {
    ComPortCommand command;
    const char* what;
};

// Sent in this order, one round trip for all. Flow control goes off as on a local port: XON and
// XOFF are data bytes of a record here.
constexpr std::array<Setting, 5> SETTINGS = {{
    {SET_BAUDRATE, "baud rate"},
    {SET_DATASIZE, "data bits"},
    {SET_PARITY, "parity"},
    {SET_STOPSIZE, "stop bits"},
    {SET_CONTROL, "flow control"},
}};

Bytes value_of(ComPortCommand command, const LineSettings& line) {
    switch (command) {
        case SET_BAUDRATE:
            return {static_cast<std::uint8_t>(line.baud_rate >> 24),
                    static_cast<std::uint8_t>(line.baud_rate >> 16),
                    static_cast<std::uint8_t>(line.baud_rate >> 8),
                    static_cast<std::uint8_t>(line.baud_rate)};
        case SET_DATASIZE:
            return {line.data_bits};
        case SET_PARITY:
            return {line.parity == 'o'   ? PARITY_ODD
                    : line.parity == 'e' ? PARITY_EVEN
                                         : PARITY_NONE};
        case SET_STOPSIZE:
            return {line.stop_bits};
        default:
            return {NO_FLOW_CONTROL};
    }
}

// The rate in the first four bytes of an answer: some servers pad it with more.
std::uint32_t rate_of(const Bytes& value) {
    return std::uint32_t{value[0]} << 24 | std::uint32_t{value[1]} << 16 |
           std::uint32_t{value[2]} << 8 | value[3];
}

// A value as the user knows it, for the cause line.
std::string describe(ComPortCommand command, const Bytes& value) {
    static constexpr const char* PARITIES[] = {"", "none", "odd", "even", "mark", "space"};
    static constexpr const char* FLOW_CONTROLS[] = {"", "none", "XON/XOFF", "hardware"};
    if (command == SET_BAUDRATE && value.size() >= 4) {
        return std::to_string(rate_of(value));
    }
    if (value.size() != 1) {
        return std::to_string(value.size()) + " bytes";
    }
    if (command == SET_PARITY && value[0] >= 1 && value[0] < std::size(PARITIES)) {
        return PARITIES[value[0]];
    }
    if (command == SET_CONTROL && value[0] >= 1 && value[0] < std::size(FLOW_CONTROLS)) {
        return FLOW_CONTROLS[value[0]];
    }
    return std::to_string(value[0]);
}

// Whether the server's answer says it set what was asked. A UART takes a rate within 2 % of its
// own, and a server reports the rate its chip really makes (115384 for 115200).
bool taken(ComPortCommand command, const Bytes& asked, const Bytes& got) {
    if (command == SET_BAUDRATE && got.size() >= 4) {
        const std::int64_t wanted = rate_of(asked);
        const std::int64_t off = std::abs(static_cast<std::int64_t>(rate_of(got)) - wanted);
        return off * BAUD_TOLERANCE_DIVISOR <= wanted;
    }
    return got == asked;
}

class Rfc2217Port : public NetworkPort {
  public:
    bool set_line(std::string_view config_text, std::vector<std::string>& notices) override {
        LineSettings line;
        if (!usable() || !parse_line_settings(config_text, line)) {
            return false;
        }
        codec_.forget_answers();
        Bytes request;
        for (const Setting& setting : SETTINGS) {
            TelnetCodec::com_port_command(setting.command, value_of(setting.command, line),
                                          request);
        }
        if (!send_bytes(request)) {
            return false;
        }
        const bool answered = await([this] {
            for (const Setting& setting : SETTINGS) {
                if (!codec_.answer(setting.command)) {
                    return false;
                }
            }
            return true;
        });
        if (!answered) {
            no_answer("the line settings");
            return false;
        }
        for (const Setting& setting : SETTINGS) {
            const Bytes asked = value_of(setting.command, line);
            const Bytes& got = *codec_.answer(setting.command);
            if (taken(setting.command, asked, got)) {
                continue;
            }
            const std::string told = std::string("the server set ") + setting.what + " " +
                                     describe(setting.command, got) + ", not " +
                                     describe(setting.command, asked);
            // A line without flow control needs none from here; servers that keep theirs, or
            // answer with another value, still carry the bytes.
            if (setting.command == SET_CONTROL) {
                notices.push_back(notice(told + "; the transfer goes on"));
                continue;
            }
            fail(told);
            return false;
        }
        return true;
    }

    void flush_tx() override { purge(PURGE_TO_SEND); }

    void flush_rx() override {
        // Every write flushes first. In the protocol's rhythm the answer before it was read in
        // full, and asking the server then would cost a round trip per text: its answer to the
        // purge holds back the terminal's next answer until the acknowledgement that TCP delays
        // (40 ms a record). So it purges what it holds only when bytes were waiting here too.
        if (discard_received() > 0) {
            purge(PURGE_RECEIVED);
        }
    }

  protected:
    bool start() override {
        codec_ = TelnetCodec{};
        Bytes opening;
        codec_.open(opening);
        if (!send_bytes(opening)) {
            return false;
        }
        const bool answered =
            await([this] { return codec_.com_port() != ComPortAgreement::asked; });
        if (codec_.com_port() == ComPortAgreement::refused) {
            fail("the server does not let the serial line be set (no RFC 2217); use socket://");
            return false;
        }
        if (!answered) {
            no_answer("the COM port option");
            return false;
        }
        return true;
    }

    void encode(std::span<const std::uint8_t> data, Bytes& out) override {
        TelnetCodec::escape(data, out);
    }

    void decode(std::span<const std::uint8_t> in, std::deque<std::uint8_t>& data) override {
        Bytes replies;
        codec_.take(in, data, replies);
        if (!replies.empty()) {
            send_bytes(replies);
        }
    }

  private:
    // A connection that ended keeps the cause it ended with.
    void no_answer(const std::string& to) {
        if (usable()) {
            fail("no answer to " + to + " within " + std::to_string(NETWORK_WAIT_MS / 1000) + " s");
        }
    }

    // The server's buffer of that direction is emptied; its answer is read with the data later.
    void purge(std::uint8_t which) {
        if (usable()) {
            Bytes request;
            TelnetCodec::com_port_command(PURGE_DATA, std::array{which}, request);
            send_bytes(request);
        }
    }

    TelnetCodec codec_;
};

}  // namespace

std::unique_ptr<PortBackend> make_rfc2217_port() {
    return std::make_unique<Rfc2217Port>();
}
