#include "terminal/receiver.h"

#include "protocol/frames.h"
#include "terminal/data_text_check.h"
#include "terminal/heading_judge.h"
#include "terminal/received_store.h"
#include "terminal/sequence_match.h"

Receiver receiver;

namespace {

enum ReceiveState : int {
    R_IDLE,           // waiting for the PC's ENQ
    R_HEADING_START,  // ENQ answered, waiting for the heading
    R_HEADING,        // collecting the heading up to its end
    R_HEADING_BCC,
    R_TEXT_START,  // waiting for a data text, or for the closing EOT
    R_TEXT_BODY,   // taking the serial number and the record by count
    R_TEXT_END,
    R_TEXT_BCC,
    R_CLOSING,  // gave up with EOT, waiting for the PC's EOT
    R_SILENT,
    R_STATE_COUNT
};

// Room for a text far longer than any good one; a runaway text stops growing here.
constexpr std::size_t COLLECT_LIMIT = 790;

const ReceiveFaults& faults() {
    return receiver.settings.faults;
}

void keep(std::uint8_t byte) {
    if (receiver.text.size() < COLLECT_LIMIT) {
        receiver.text.push_back(byte);
    } else {
        // The byte is lost, but the flag makes the checks refuse the text, so a cut-off one is not
        // stored.
        receiver.overlong = true;
    }
}

void begin_text(int state) {
    receiver.text.clear();
    receiver.overlong = false;
    receiver.etb_matched = 0;
    receiver.etx_matched = 0;
    receiver.state = state;
}

// ETB and ETX are one byte on this line; both are looked for, and the checks tell whether the
// one due was there.
bool ends_text(std::uint8_t byte) {
    // Both matchers have to see each byte to keep their own progress, so the calls are not joined
    // with ||, which could skip the second.
    const bool etb = match_sequence(sequences.ETB, receiver.etb_matched, byte);
    const bool etx = match_sequence(sequences.ETX, receiver.etx_matched, byte);
    return etb || etx;
}

std::int32_t stored_count() {
    return static_cast<std::int32_t>(receiver.records.size());
}

std::string text_label(std::int32_t number) {
    return "text " + record_number(number);
}

void fall_silent_when_due() {
    // A negative stop_after switches this off; 0 falls silent right after the heading's ACK, 2
    // after the ACK to the second record.
    if (faults().stop_after >= 0 && stored_count() >= faults().stop_after) {
        report("silent from now on");
        receiver.state = R_SILENT;
    }
}

void refuse_heading(const std::string& why) {
    report("heading NAK: " + why);
    send_byte(NAK);
    receiver.state = R_HEADING_START;
}

void judge_heading() {
    HeadingContent heading;
    if (const char* why =
            check_heading(receiver.text, receiver.overlong, receiver.settings.format, heading)) {
        refuse_heading(why);
        return;
    }
    // Counts only headings that passed the checks: with --nak-heading 2, two good ones are refused
    // and the third is accepted.
    if (receiver.headings_refused < faults().nak_heading) {
        ++receiver.headings_refused;
        refuse_heading("injected");
        return;
    }
    receiver.heading = heading;
    report("heading " + describe_heading(heading));
    send_byte(ACK);
    receiver.state = R_TEXT_START;
    fall_silent_when_due();
}

void refuse_text(std::int32_t number, const std::string& why) {
    report(text_label(number) + " NAK: " + why);
    send_byte(NAK);
    receiver.state = R_TEXT_START;
}

void judge_text() {
    TextVerdict verdict =
        check_data_text(receiver.text, receiver.overlong, receiver.settings.format,
                        receiver.heading, receiver.records);
    const std::string label = text_label(verdict.number);
    if (verdict.refusal != nullptr) {
        refuse_text(verdict.number, verdict.refusal);
        return;
    }
    // The PC sends a copy when it missed the ACK, so it gets another. This comes before the
    // injected faults, which therefore act on new records alone.
    if (verdict.repeat) {
        report(label + " repeat: ACK, not stored");
        send_byte(ACK);
        receiver.state = R_TEXT_START;
        return;
    }
    if (verdict.number == faults().eot_text) {
        report(label + " EOT: injected");
        send_byte(EOT);
        receiver.state = R_CLOSING;
        return;
    }
    // With 3:2 given, text 3 is refused twice although it is good; the next copy finds 0 left and
    // is stored.
    if (const auto left = receiver.refusals_left.find(verdict.number);
        left != receiver.refusals_left.end() && left->second > 0) {
        --left->second;
        refuse_text(verdict.number, "injected");
        return;
    }
    receiver.records.push_back(std::move(verdict.record));
    report(label + " ok");
    send_byte(ACK);
    receiver.state = R_TEXT_START;
    fall_silent_when_due();
}

void closing_eot() {
    // The EOT is acknowledged in either case, and only the number of stored records decides how
    // the transfer ends. After a heading that announced 0 records, an EOT is a normal end at once.
    send_byte(ACK);
    if (stored_count() == receiver.heading.records) {
        report("eot ACK");
        end_transfer(TransferEnd::normal);
        return;
    }
    report("eot ACK: the PC ended the transfer after " + std::to_string(stored_count()) + " of " +
           std::to_string(receiver.heading.records) + " records");
    end_transfer(TransferEnd::failed);
}

// --- one handler per state, for each byte from the PC ---

void on_idle(std::uint8_t byte) {
    if (byte == EOT) {
        // The PC repeats its closing EOT when the ACK to it was lost.
        report("eot outside a transfer: ACK");
        send_byte(ACK);
        return;
    }
    if (byte != ENQ) {
        return;
    }
    if (receiver.enqs_ignored < faults().ignore_enq) {
        ++receiver.enqs_ignored;
        report("enq ignored");
        return;
    }
    report("enq ACK");
    send_byte(ACK);
    receiver.state = R_HEADING_START;
}

void on_heading_start(std::uint8_t byte) {
    if (byte == ENQ) {
        report("enq NAK: waiting for the heading");
        send_byte(NAK);
    } else if (byte == EOT) {
        report("eot ACK: the PC ended the transfer before its heading");
        send_byte(ACK);
        end_transfer(TransferEnd::failed);
    } else if (match_sequence(sequences.SOH, receiver.soh_matched, byte)) {
        begin_text(R_HEADING);
    }
}

void on_heading(std::uint8_t byte) {
    // Ends the heading early. The bytes collected so far need no clearing here, since begin_text
    // does that at the next start sequence.
    if (byte == ENQ) {
        refuse_heading("ENQ inside the heading");
        return;
    }
    keep(byte);
    if (ends_text(byte)) {
        if (receiver.settings.format.bcc) {
            receiver.state = R_HEADING_BCC;
        } else {
            judge_heading();
        }
    }
}

// The BCC can have any value, that of ENQ or of an end sequence included, so it has a state of its
// own in which the byte is not interpreted.
void on_heading_bcc(std::uint8_t byte) {
    keep(byte);
    judge_heading();
}

void on_text_start(std::uint8_t byte) {
    if (byte == ENQ) {
        report("enq NAK: waiting for " + text_label(stored_count() + 1));
        send_byte(NAK);
    } else if (byte == EOT) {
        closing_eot();
    } else if (receiver.records.empty() &&
               match_sequence(sequences.SOH, receiver.soh_matched, byte)) {
        // The heading again: the PC missed the ACK to it.
        begin_text(R_HEADING);
    } else if (match_sequence(sequences.STX, receiver.stx_matched, byte)) {
        begin_text(R_TEXT_BODY);
    }
}

// Counts bytes instead of looking for an end, so control characters inside a record do not cut it
// short. The layout of the accepted heading sets the count.
void on_text_body(std::uint8_t byte) {
    keep(byte);
    if (receiver.text.size() >= body_length(receiver.heading.layout, receiver.settings.format)) {
        receiver.state = R_TEXT_END;
    }
}

void on_text_end(std::uint8_t byte) {
    keep(byte);
    // Any other byte leaves the state as it is: a text that overruns its body is read on to the
    // next end sequence and then refused.
    if (ends_text(byte)) {
        if (receiver.settings.format.bcc) {
            receiver.state = R_TEXT_BCC;
        } else {
            judge_text();
        }
    } else if (byte == ENQ) {
        refuse_text(claimed_number(receiver.text, receiver.settings.format, stored_count()),
                    "ENQ in place of its end");
    }
}

void on_text_bcc(std::uint8_t byte) {
    keep(byte);
    judge_text();
}

void on_closing(std::uint8_t byte) {
    if (byte == EOT) {
        report("eot ACK");
        send_byte(ACK);
        end_transfer(TransferEnd::failed);
    }
}

void on_silent(std::uint8_t byte) {
    // The transfer counts as failed even if all records had arrived, since the PC gets no ACK to
    // its EOT.
    if (byte == EOT) {
        report("eot not answered");
        end_transfer(TransferEnd::failed);
    }
}

using ByteHandler = void (*)(std::uint8_t byte);
// Indexed by ReceiveState, so the entries must stand in the order of the enum.
constexpr ByteHandler byte_handlers[R_STATE_COUNT] = {
    on_idle,      on_heading_start, on_heading,  on_heading_bcc, on_text_start,
    on_text_body, on_text_end,      on_text_bcc, on_closing,     on_silent,
};

}  // namespace

void receiver_configure(const ReceiverSettings& settings) {
    receiver.settings = settings;
}

void receiver_start(Millis) {
    // Copied out first, because the reset below wipes them. They are put back before faults() is
    // used, which reads them from the receiver; the refusals are thus refilled for each transfer.
    const ReceiverSettings settings = receiver.settings;
    receiver = Receiver{};
    receiver.settings = settings;
    receiver.refusals_left = faults().nak_text;
    receiver.state = faults().silent ? R_SILENT : R_IDLE;
    exchange = Exchange{};
}

void receiver_byte(std::uint8_t byte, Millis now) {
    byte_handlers[receiver.state](byte);
    // Waiting for the first ENQ has no end: a terminal sits there until the PC calls.
    if (exchange.end == TransferEnd::running && receiver.state != R_IDLE) {
        // Each byte restarts the wait. An ended transfer is left out, as end_transfer has just
        // cleared its deadline.
        exchange.deadline = now + receiver.settings.give_up_ms;
    }
}

void receiver_time(Millis) {
    // A silent receiver must not speak, and a closing one has already sent its EOT.
    if (receiver.state == R_SILENT || receiver.state == R_CLOSING) {
        report("no EOT from the PC");
    } else {
        report("no answer from the PC: EOT");
        send_byte(EOT);
    }
    end_transfer(TransferEnd::failed);
}

void receiver_finish() {
    if (exchange.end != TransferEnd::normal) {
        return;
    }
    const std::string& name = receiver.heading.name;
    if (const std::string failure =
            store_records(receiver.settings.store_dir, name, receiver.records);
        !failure.empty()) {
        report("cannot store " + name + ": " + failure);
        // Until here the transfer counted as normal; without this a file that was never stored
        // would pass as received.
        exchange.end = TransferEnd::failed;
        return;
    }
    report("stored " + name + " " + std::to_string(stored_count()) + " records");
}

const Role receive_role = {receiver_start, receiver_byte, receiver_time, receiver_finish};
