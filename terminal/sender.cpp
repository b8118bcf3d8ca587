/*
 * Plays the sending side of a transfer as a state machine driven by bytes and timeouts.
 * sender_start sends ENQ; an ACK brings the heading, further ACKs the records one by one, and
 * after the last an EOT that must be acknowledged too. sender_byte and sender_time pick a handler
 * by sender.state, and handlers answer through the shared exchange: bytes to send, a deadline,
 * events and the end of the transfer. Configured faults spoil chosen transmissions on the way, to
 * see whether the PC notices. sender_configure must run before the first sender_start.
 */
#include "terminal/sender.h"

#include "protocol/frames.h"

Sender sender;

namespace {

// The values index byte_handlers and time_handlers, so a new state needs an entry at the same
// position in both tables.
enum SendState : int {
    S_OPENING,   // ENQ sent, waiting for ACK
    S_ANSWER,    // a text (or the ENQ after a silence) sent, waiting for ACK, NAK or EOT
    S_CLOSING,   // the closing EOT sent, waiting for ACK
    S_QUITTING,  // gave up with EOT, waiting for ACK
    S_SILENT,
    S_STATE_COUNT
};

constexpr int MAX_TRIES = 10;  // ENQs, NAKs or silences for one text, EOTs at the end
constexpr int BITS_PER_BYTE = 10;

const SendFaults& faults() {
    return sender.settings.faults;
}

std::int32_t record_count() {
    return static_cast<std::int32_t>(sender.file.records.size());
}

std::string text_label() {
    return sender.current == 0 ? "heading" : "text " + record_number(sender.current);
}

// The faults alter what is announced, not what is sent: the records and the mark on the last one
// still follow the real count. An announced count of 0 is a valid fault; a negative one means
// none.
HeadingContent announced_heading() {
    HeadingContent heading{sender.file.name, record_count(), sender.file.layout};
    if (!faults().announce_name.empty()) {
        heading.name = faults().announce_name;
    }
    if (faults().announce_count >= 0) {
        heading.records = faults().announce_count;
    }
    return heading;
}

// Number 0 is the heading; record n is records[n - 1]. The serial number is passed separately so
// that a text can carry a wrong one. An empty result means the text could not be built.
Bytes good_text(std::int32_t number, std::int32_t serial_no) {
    const TextFormat& format = sender.settings.format;
    if (number == 0) {
        return build_heading(announced_heading(), format);
    }
    return build_data_text(serial_no, sender.file.records[number - 1], sender.file.layout,
                           number == record_count(), format);
}

// Bytes that a state ignores do not come through here, so they leave the deadline where it was and
// cannot prolong a wait.
void wait_for(int state, Millis now, Millis wait_ms) {
    sender.state = state;
    exchange.deadline = now + wait_ms;
}

// Adds the time the text itself needs on the line, since the wait starts when it is queued. 256
// bytes at 9600 baud take 256 * 10 * 1000 / 9600 = 266 ms. A baud of 0 adds nothing.
Millis text_wait(std::size_t length) {
    const int baud = sender.settings.baud;
    const Millis on_line = baud > 0 ? static_cast<Millis>(length) * BITS_PER_BYTE * 1000 / baud : 0;
    return sender.settings.answer_ms + on_line;
}

// The faults that touch one transmission; true when it was spoiled.
bool spoil(Bytes& out) {
    // At most one fault hits a transmission: the first that matches returns. The flags make a
    // fault strike once, so the repeat can go through; damaged_left instead counts down over
    // transmissions, repeats included.
    const std::int32_t number = sender.current;
    if (number == 0 && faults().enq_in_heading && !sender.enq_sent) {
        sender.enq_sent = true;
        out.resize(out.size() / 2);
        out.push_back(ENQ);
        return true;
    }
    if (number == faults().bad_bcc && !sender.bcc_spoiled) {
        sender.bcc_spoiled = true;
        spoil_bcc(out);
        return true;
    }
    if (number >= 1 && sender.damaged_left > 0) {
        --sender.damaged_left;
        spoil_bcc(out);
        return true;
    }
    if (number >= 1 && number == faults().wrong_serial && !sender.serial_spoiled) {
        sender.serial_spoiled = true;
        // Rebuilt rather than patched, so the text is well formed apart from its number: record 3
        // goes out as 5.
        out = good_text(number, number + 2);
        return true;
    }
    return false;
}

// Spoils a copy; sender.text stays good for the next try. sender.spoiled describes the latest
// transmission alone, which is the one the next ACK is taken to answer.
void transmit(Millis now) {
    Bytes out = sender.text;
    sender.spoiled = spoil(out);
    send_bytes(out);
    wait_for(S_ANSWER, now, text_wait(out.size()));
}

// Starts a new text with fresh counters; repeats go straight to transmit so that the refusals keep
// adding up.
void send_text(std::int32_t number, Millis now) {
    sender.current = number;
    sender.text = good_text(number, number);
    sender.refusals = 0;
    sender.silences = 0;
    sender.probed = false;
    if (sender.text.empty()) {
        report(text_label() + " cannot be built");
        end_transfer(TransferEnd::failed);
        return;
    }
    transmit(now);
}

// The EOT is sent once here. If its ACK does not come in time, last_silence ends the transfer
// without another try.
void give_up(const std::string& why, Millis now) {
    report(why + ": EOT");
    send_byte(EOT);
    sender.silences = 0;
    wait_for(S_QUITTING, now, sender.settings.answer_ms);
}

void close_transfer(Millis now) {
    send_byte(EOT);
    sender.silences = 0;
    wait_for(S_CLOSING, now, sender.settings.answer_ms);
}

// An ACK for a spoiled text does not stop the transfer, but pc_missed_damage makes it end as
// failed.
void acknowledged(Millis now) {
    if (sender.spoiled) {
        report(text_label() + " ACK for a damaged text: the PC missed the damage");
        sender.pc_missed_damage = true;
    } else {
        report(text_label() + " ok");
    }
    // The flag is set before the repeat, so the ACK for the second copy moves on instead of
    // sending a third.
    if (sender.current == faults().twice && !sender.sent_twice) {
        sender.sent_twice = true;
        report(text_label() + " sent again");
        sender.probed = false;
        transmit(now);
        return;
    }
    if (faults().silent_after >= 0 && sender.current >= faults().silent_after) {
        report("silent from now on");
        // Nothing more is sent; the state ends with an EOT from the PC or after ten answer times.
        wait_for(S_SILENT, now, MAX_TRIES * sender.settings.answer_ms);
        return;
    }
    if (sender.current < record_count()) {
        send_text(sender.current + 1, now);
        return;
    }
    close_transfer(now);
}

// An answer of any sort shows the PC is there, so the count of silences restarts. The tenth NAK
// gives up, so a text goes out at most ten times for refusals.
void refused(Millis now) {
    ++sender.refusals;
    sender.silences = 0;
    if (sender.refusals >= MAX_TRIES) {
        give_up(text_label() + " refused " + std::to_string(MAX_TRIES) + " times", now);
        return;
    }
    report(text_label() + " NAK: sending it again");
    transmit(now);
}

// Only the last text can be taken as received this way; with no records that is the heading. An
// EOT at an earlier text, or without an ENQ before it, means the PC broke off.
void pc_ended(Millis now) {
    // A PC that has stored the last record answers an ENQ with EOT: the ACK was lost.
    if (sender.probed && sender.current == record_count()) {
        report(text_label() + " answered EOT after an ENQ: taken as received");
        close_transfer(now);
        return;
    }
    give_up(text_label() + " answered EOT: the PC ended the transfer", now);
}

// --- one handler per state, for each byte from the PC ---

void on_opening(std::uint8_t byte, Millis now) {
    if (byte == ACK) {
        report("enq ACK");
        report("heading " + describe_heading(announced_heading()));
        send_text(0, now);
    }
}

void on_answer(std::uint8_t byte, Millis now) {
    if (byte == ACK) {
        acknowledged(now);
    } else if (byte == NAK) {
        refused(now);
    } else if (byte == EOT) {
        pc_ended(now);
    }
}

void on_closing(std::uint8_t byte, Millis) {
    if (byte == ACK) {
        report("eot ACK");
        report("sent " + sender.file.name + " " + std::to_string(record_count()) + " records");
        end_transfer(sender.pc_missed_damage ? TransferEnd::failed : TransferEnd::normal);
    }
}

void on_quitting(std::uint8_t byte, Millis) {
    if (byte == ACK) {
        report("eot ACK");
        end_transfer(TransferEnd::failed);
    }
}

void on_silent(std::uint8_t byte, Millis) {
    if (byte == EOT) {
        report("eot not answered");
        end_transfer(TransferEnd::failed);
    }
}

// --- one handler per state, for a wait that ran out ---

void opening_silence(Millis now) {
    // The first ENQ came from sender_start, so nine more follow here and the tenth silence gives
    // up.
    if (++sender.silences >= MAX_TRIES) {
        give_up("no answer to " + std::to_string(MAX_TRIES) + " ENQs", now);
        return;
    }
    send_byte(ENQ);
    wait_for(S_OPENING, now, sender.settings.answer_ms);
}

// Asks with ENQ instead of repeating the text, because the PC may have stored it and only its
// answer was lost. The PC's reply then decides: ACK moves on, NAK sends the text again.
void answer_silence(Millis now) {
    if (++sender.silences >= MAX_TRIES) {
        give_up(text_label() + " not answered", now);
        return;
    }
    report(text_label() + " no answer: ENQ");
    send_byte(ENQ);
    sender.probed = true;
    wait_for(S_ANSWER, now, sender.settings.answer_ms);
}

void closing_silence(Millis now) {
    if (++sender.silences >= MAX_TRIES) {
        report("no answer to " + std::to_string(MAX_TRIES) + " EOTs");
        end_transfer(TransferEnd::failed);
        return;
    }
    send_byte(EOT);
    wait_for(S_CLOSING, now, sender.settings.answer_ms);
}

void last_silence(Millis) {
    report("no answer from the PC");
    end_transfer(TransferEnd::failed);
}

using ByteHandler = void (*)(std::uint8_t byte, Millis now);
constexpr ByteHandler byte_handlers[S_STATE_COUNT] = {
    on_opening, on_answer, on_closing, on_quitting, on_silent,
};

using TimeHandler = void (*)(Millis now);
constexpr TimeHandler time_handlers[S_STATE_COUNT] = {
    opening_silence, answer_silence, closing_silence, last_silence, last_silence,
};

}  // namespace

void sender_configure(const SenderSettings& settings, std::vector<SendFile> files) {
    sender.settings = settings;
    sender.files = std::move(files);
    sender.next_file = 0;
}

// Begins the next transfer by resetting everything except the settings, the files and the position
// among them, which are set aside first because the assignment of a new Sender would wipe them.
void sender_start(Millis now) {
    std::vector<SendFile> files = std::move(sender.files);
    const std::size_t next = sender.next_file;
    const SenderSettings settings = sender.settings;
    sender = Sender{};
    sender.settings = settings;
    sender.files = std::move(files);
    // Wraps round, so with two files the third transfer sends the first again. The list must not
    // be empty, or the remainder would divide by zero.
    sender.file = sender.files[next % sender.files.size()];
    sender.next_file = next + 1;
    sender.damaged_left = faults().damaged_run;
    // Has to precede the ENQ and wait_for, which put the new transfer's first byte and deadline
    // into exchange.
    exchange = Exchange{};
    send_byte(ENQ);
    wait_for(S_OPENING, now, sender.settings.answer_ms);
}

void sender_byte(std::uint8_t byte, Millis now) {
    byte_handlers[sender.state](byte, now);
}

void sender_time(Millis now) {
    time_handlers[sender.state](now);
}

// The last entry is the finish step, called once when a transfer ends; sending has nothing to
// store, so it does nothing.
const Role send_role = {sender_start, sender_byte, sender_time, [] {}};
