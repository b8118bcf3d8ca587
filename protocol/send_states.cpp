#include "send_states.h"

#include <string>

#include "base/trace.h"
#include "base/transfer_progress.h"
#include "frames.h"
#include "line_causes.h"
#include "send_texts.h"
#include "send_wait.h"
#include "serial/port.h"
#include "serial/timer.h"

namespace {

SendState& s = send_state;

void send_byte(std::uint8_t byte) {
    com_write(1, &byte);
}

void send_enq() {
    send_byte(ENQ);
    timer_set(ANSWER_TICKS);
}

void send_eot() {
    send_byte(EOT);
    timer_set(ANSWER_TICKS);
}

void send_text() {
    com_write(static_cast<std::uint16_t>(s.text_len), s.text);
    timer_set(text_timeout(s.text_len));
}

// What the state now waiting sent last, as a cause names it.
std::string sent_text() {
    switch (s.ds) {
        case DS1:
            return "ENQ";
        case DS2:
            return "the heading";
        case DS3:
            return record_text(s.serial_no, s.snd_records);
        default:
            return "EOT";
    }
}

void note_unanswered() {
    note_no_answer(sent_text(), RETRY_LIMIT, clock_now() - s.asked_since);
}

// --- what the answers do ---

void opening_answered() {
    choose(DS2);
}

void heading_taken() {
    choose(s.snd_records > 0 ? DS3 : DS4);
}

void record_taken() {
    show_progress(static_cast<std::uint16_t>(s.serial_no), s.snd_records);
    s.er = Er_NOERROR;
    choose(s.serial_no >= s.snd_records ? DS4 : DS3);
}

void closing_answered() {
    choose(DQ);
}

void text_refused() {
    s.c_retry = 0;
    if (++s.c_nakr >= REFUSAL_LIMIT) {
        s.er = Er_TXRETRY;
        note_text_refused(sent_text(), REFUSAL_LIMIT);
        choose(DS5);
    } else {
        send_text();
    }
}

void peer_gave_up() {
    s.er = Er_PEEREOT;
    note_terminal_gave_up(sent_text());
    choose(DS5);
}

// Up to the closing EOT a wait that runs out asks the peer again with ENQ; a text goes out again
// only when a NAK asks for it.
void no_answer_ask_again() {
    if (++s.c_retry >= RETRY_LIMIT) {
        s.er = Er_NORESPONSE;
        note_unanswered();
        choose(DE);
    } else {
        send_enq();
    }
}

void no_answer_to_eot() {
    if (++s.c_retry >= RETRY_LIMIT) {
        if (s.er == Er_NOERROR) {
            s.er = Er_NORESPONSE;
            note_unanswered();
        }
        choose(DQ);
    } else {
        send_eot();
    }
}

void aborted() {
    com_flush_tx();
    if (s.er == Er_NOERROR) {
        s.er = static_cast<ResultCode>(progress.abort_request);
    }
    choose(DE);
}

constexpr AnswerRow opening_row = {opening_answered, nullptr, nullptr, no_answer_ask_again,
                                   aborted};
constexpr AnswerRow heading_row = {heading_taken, text_refused, peer_gave_up, no_answer_ask_again,
                                   aborted};
constexpr AnswerRow record_row = {record_taken, text_refused, peer_gave_up, no_answer_ask_again,
                                  aborted};
constexpr AnswerRow closing_row = {closing_answered, nullptr, nullptr, no_answer_to_eot, aborted};

// --- the frame every state runs in ---

std::uint16_t enter_state(ResultCode er) {
    s.er = er;
    s.asked_since = clock_now();
    trace(" <%s()", send_state_names[s.ds]);
    return s.ds;
}

ResultCode leave_state(std::uint16_t own) {
    // A wait that ran out leaves the timer as it is; the next wait re-arms it.
    if (own != DE && !timer.timer_expired) {
        timer_set(0);
    }
    trace(" >%s();ds=%s", send_state_names[own], send_state_names[s.ds]);
    return s.er;
}

// --- the states ---

ResultCode opening(ResultCode er) {
    const std::uint16_t own = enter_state(er);
    s.c_retry = 0;
    com_flush_tx();
    com_flush_rx();
    send_enq();
    wait_answer(opening_row);
    return leave_state(own);
}

ResultCode heading(ResultCode er) {
    const std::uint16_t own = enter_state(er);
    s.c_nakr = 0;
    s.c_retry = 0;
    s.text_len = make_hd_text(s.text);
    if (s.text_len == 0) {
        s.er = Er_PATH;
        s.ds = DE;
    } else {
        send_text();
        wait_answer(heading_row);
    }
    return leave_state(own);
}

ResultCode record(ResultCode er) {
    const std::uint16_t own = enter_state(er);
    s.c_nakr = 0;
    s.c_retry = 0;
    s.text_len = make_dt_text(s.text);
    if (s.text_len < 0) {
        s.er = s.text_len == RECORD_TOO_LONG ? Er_RECLEN : Er_PATH;
        s.ds = DE;
    } else {
        send_text();
        wait_answer(record_row);
    }
    return leave_state(own);
}

// DS4 and DS5: the closing EOT, repeated until it is acknowledged. A result brought in (a text
// refused or given up by the peer) is kept.
ResultCode closing(ResultCode er) {
    const std::uint16_t own = enter_state(er);
    s.c_retry = 0;
    com_flush_tx();
    send_eot();
    wait_answer(closing_row);
    return leave_state(own);
}

ResultCode error_end(ResultCode er) {
    const std::uint16_t own = enter_state(er);
    com_flush_tx();
    send_byte(EOT);
    s.ds = DQ;
    return leave_state(own);
}

}  // namespace

const SendStateOperation send_states[DQ] = {opening, heading, record, closing, closing, error_end};
