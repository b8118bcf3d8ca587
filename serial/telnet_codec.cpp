/*
 * Translates between a Telnet connection's byte stream and the plain data of the serial line.
 * Outgoing data goes through escape and port settings through com_port_command, neither of which
 * uses the object's state. Incoming bytes run through the state machine in take, which hands an
 * option request to negotiate and a finished subnegotiation to end_subnegotiation. The stage, the
 * pending verb and the partial subnegotiation live in the object, so input may break off at any
 * byte. open marks the client's own requests as on, and negotiate relies on those marks to stay
 * silent when the server agrees.
 */
#include "telnet_codec.h"

using namespace telnet;

namespace {

// The options this side takes on for itself, and lets the server take on.
bool accepted_for_us(std::uint8_t option) {
    return option == BINARY || option == SUPPRESS_GO_AHEAD || option == COM_PORT_OPTION;
}
// The COM port option is left out: this side offers to use it, so a server's own WILL for it is
// refused with DONT.
bool accepted_for_them(std::uint8_t option) {
    return option == BINARY || option == SUPPRESS_GO_AHEAD;
}

void append_command(Bytes& out, std::uint8_t verb, std::uint8_t option) {
    out.insert(out.end(), {IAC, verb, option});
}

}  // namespace

// The options are marked on before the server has agreed, so its DO or WILL finds nothing changed
// and gets no reply. A refusal finds the mark set, clears it and is acknowledged once.
void TelnetCodec::open(Bytes& out) {
    ours_[COM_PORT_OPTION] = true;
    ours_[BINARY] = true;
    theirs_[BINARY] = true;
    append_command(out, WILL, COM_PORT_OPTION);
    append_command(out, WILL, BINARY);
    append_command(out, DO, BINARY);
}

void TelnetCodec::escape(std::span<const std::uint8_t> data, Bytes& out) {
    for (const std::uint8_t byte : data) {
        out.push_back(byte);
        if (byte == IAC) {
            out.push_back(IAC);
        }
    }
}

void TelnetCodec::com_port_command(ComPortCommand command, std::span<const std::uint8_t> value,
                                   Bytes& out) {
    out.insert(out.end(), {IAC, SB, COM_PORT_OPTION, command});
    // The value is escaped because a bare 0xFF in it would read as the start of a command.
    // SET_CONTROL with the value 1 goes out as FF FA 2C 05 01 FF F0.
    escape(value, out);
    out.insert(out.end(), {IAC, SE});
}

void TelnetCodec::take(std::span<const std::uint8_t> in, std::deque<std::uint8_t>& data,
                       Bytes& replies) {
    for (const std::uint8_t byte : in) {
        switch (stage_) {
            case Stage::data:
                if (byte == IAC) {
                    stage_ = Stage::command;
                } else {
                    data.push_back(byte);
                }
                break;
            case Stage::command:
                if (byte == IAC) {
                    data.push_back(IAC);
                    stage_ = Stage::data;
                } else if (byte >= WILL) {
                    // IAC was taken above, so only 251 to 254 get here, the four verbs. The verb
                    // is kept because its option byte may come in a later call.
                    verb_ = byte;
                    stage_ = Stage::option;
                } else if (byte == SB) {
                    subnegotiation_.clear();
                    stage_ = Stage::subnegotiation;
                } else {
                    // NOP, data mark, break, go ahead and the like: nothing for the data.
                    stage_ = Stage::data;
                }
                break;
            case Stage::option:
                negotiate(verb_, byte, replies);
                stage_ = Stage::data;
                break;
            case Stage::subnegotiation:
                if (byte == IAC) {
                    stage_ = Stage::subnegotiation_command;
                } else if (subnegotiation_.size() < SUBNEGOTIATION_LIMIT) {
                    // Past the limit bytes are dropped but the stage stays, so the rest of a long
                    // subnegotiation is never taken for data.
                    subnegotiation_.push_back(byte);
                }
                break;
            case Stage::subnegotiation_command:
                if (byte == IAC) {
                    if (subnegotiation_.size() < SUBNEGOTIATION_LIMIT) {
                        subnegotiation_.push_back(IAC);
                    }
                    stage_ = Stage::subnegotiation;
                } else {
                    // SE ends it; any other command ends it too, broken, and is dropped with it.
                    if (byte == SE) {
                        end_subnegotiation();
                    }
                    stage_ = Stage::data;
                }
                break;
        }
    }
}

// Each side answers a request only when it changes the option's state, so that two sides that
// agree never answer each other for ever.
void TelnetCodec::negotiate(std::uint8_t verb, std::uint8_t option, Bytes& replies) {
    switch (verb) {
        case DO:
            if (!accepted_for_us(option)) {
                // No state is kept for an option that is not accepted, so each request for it is
                // refused anew.
                append_command(replies, WONT, option);
                break;
            }
            if (!ours_[option]) {
                ours_[option] = true;
                append_command(replies, WILL, option);
            }
            // This stands outside the state check: open has already marked the option on, so the
            // server's agreement arrives as a DO that changes nothing.
            if (option == COM_PORT_OPTION) {
                com_port_ = ComPortAgreement::agreed;
            }
            break;
        case DONT:
            if (ours_[option]) {
                ours_[option] = false;
                append_command(replies, WONT, option);
            }
            if (option == COM_PORT_OPTION) {
                com_port_ = ComPortAgreement::refused;
            }
            break;
        case WILL:
            if (!accepted_for_them(option)) {
                append_command(replies, DONT, option);
            } else if (!theirs_[option]) {
                theirs_[option] = true;
                append_command(replies, DO, option);
            }
            break;
        case WONT:
            if (theirs_[option]) {
                theirs_[option] = false;
                append_command(replies, DONT, option);
            }
            break;
        default:
            break;
    }
}

void TelnetCodec::end_subnegotiation() {
    if (subnegotiation_.size() < 2 || subnegotiation_[0] != COM_PORT_OPTION) {
        return;
    }
    const std::size_t code = subnegotiation_[1];
    // COMMAND_SLOTS is 13, so codes 100 to 112 pass: 101 fills slot 1, SET_BAUDRATE, and 112 fills
    // slot 12, PURGE_DATA.
    if (code < SERVER_ANSWER_OFFSET || code - SERVER_ANSWER_OFFSET >= COMMAND_SLOTS) {
        return;
    }
    // The server's notifications of the line and modem state land in slots that no setting is
    // checked by.
    answers_[code - SERVER_ANSWER_OFFSET] =
        Bytes(subnegotiation_.begin() + 2, subnegotiation_.end());
}

// The reference points into answers_, so a later answer or forget_answers changes what the caller
// sees through it.
const std::optional<Bytes>& TelnetCodec::answer(ComPortCommand command) const {
    return answers_[command];
}

void TelnetCodec::forget_answers() {
    answers_ = {};
}
