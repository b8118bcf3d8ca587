#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <vector>

// The client's side of Telnet with the COM port control option, as terminal servers speak it:
// data bytes 0xFF doubled on the way out and undoubled on the way in, the server's commands and
// negotiations kept out of the data and answered, and the server's answers to the port settings
// kept for the caller to check.
namespace telnet {

inline constexpr std::uint8_t IAC = 255;
inline constexpr std::uint8_t DONT = 254;
inline constexpr std::uint8_t DO = 253;
inline constexpr std::uint8_t WONT = 252;
inline constexpr std::uint8_t WILL = 251;
inline constexpr std::uint8_t SB = 250;
inline constexpr std::uint8_t SE = 240;

inline constexpr std::uint8_t BINARY = 0;
inline constexpr std::uint8_t SUPPRESS_GO_AHEAD = 3;
inline constexpr std::uint8_t COM_PORT_OPTION = 44;

// The client's commands of the COM port option; the server answers each with its code + 100.
enum ComPortCommand : std::uint8_t {
    SET_BAUDRATE = 1,
    SET_DATASIZE = 2,
    SET_PARITY = 3,
    SET_STOPSIZE = 4,
    SET_CONTROL = 5,
    PURGE_DATA = 12,
};
inline constexpr std::uint8_t SERVER_ANSWER_OFFSET = 100;

// Values of the commands.
inline constexpr std::uint8_t PARITY_NONE = 1;
inline constexpr std::uint8_t PARITY_ODD = 2;
inline constexpr std::uint8_t PARITY_EVEN = 3;
inline constexpr std::uint8_t NO_FLOW_CONTROL = 1;
inline constexpr std::uint8_t PURGE_RECEIVED = 1;  // what the server has from the serial line
inline constexpr std::uint8_t PURGE_TO_SEND = 2;   // what waits for the serial line

}  // namespace telnet

using Bytes = std::vector<std::uint8_t>;

// Where the negotiation of the COM port option stands.
enum class ComPortAgreement { asked, agreed, refused };

class TelnetCodec {
  public:
    // The client's opening: it will control the port, and both directions carry binary data.
    void open(Bytes& out);

    // Appends the data bytes as they go on the connection, every 0xFF doubled.
    static void escape(std::span<const std::uint8_t> data, Bytes& out);
    // Appends IAC SB COM-PORT-OPTION command value IAC SE.
    static void com_port_command(telnet::ComPortCommand command,
                                 std::span<const std::uint8_t> value, Bytes& out);

    // Takes bytes from the server: its data to `data`, what answers its negotiation to `replies`.
    // A command may be split across calls.
    void take(std::span<const std::uint8_t> in, std::deque<std::uint8_t>& data, Bytes& replies);

    ComPortAgreement com_port() const { return com_port_; }
    // The value of the server's last answer to `command`; nullopt until one came.
    const std::optional<Bytes>& answer(telnet::ComPortCommand command) const;
    void forget_answers();

  private:
    enum class Stage { data, command, option, subnegotiation, subnegotiation_command };
    // A subnegotiation longer than this is no answer of the COM port option: its tail is dropped.
    static constexpr std::size_t SUBNEGOTIATION_LIMIT = 64;
    static constexpr std::size_t COMMAND_SLOTS = telnet::PURGE_DATA + 1;

    void negotiate(std::uint8_t verb, std::uint8_t option, Bytes& replies);
    void end_subnegotiation();

    Stage stage_ = Stage::data;
    std::uint8_t verb_ = 0;
    Bytes subnegotiation_;
    // Per option: whether this side, or the server, has it on (or was asked to).
    std::array<bool, 256> ours_{};
    std::array<bool, 256> theirs_{};
    ComPortAgreement com_port_ = ComPortAgreement::asked;
    std::array<std::optional<Bytes>, COMMAND_SLOTS> answers_{};
};
