#include "send_states.h"

#include <string>

#include "base/trace.h"
#include "frames.h"
#include "line_causes.h"
#include "send_texts.h"
#include "send_wait.h"
#include "serial/port.h"
#include "serial/timer.h"
#include "state_trace.h"
#include "transfer_context.h"

namespace {

void send_byte(TransferContext& ctx, std::uint8_t byte) {
    com_write(ctx, 1, &byte);
}

void send_enq(TransferContext& ctx) {
    send_byte(ctx, ENQ);
    timer_set(ctx, ANSWER_TICKS);
}

void send_eot(TransferContext& ctx) {
    send_byte(ctx, EOT);
    timer_set(ctx, ANSWER_TICKS);
}

void send_text(TransferContext& ctx) {
    SendState& s = ctx.send_state;
    com_write(ctx, static_cast<std::uint16_t>(s.text_len), s.text);
    timer_set(ctx, text_timeout(ctx.line.comm, s.text_len));
}

// What the state now waiting sent last, as a cause names it.
std::string sent_text(const SendState& s) {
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

void note_unanswered(TransferContext& ctx) {
    const SendState& s = ctx.send_state;
    note_no_answer(ctx, sent_text(s), RETRY_LIMIT, ctx.line.clock->now() - s.asked_since);
}

// --- what the answers do ---

void opening_answered(TransferContext& ctx) {
    choose(ctx, DS2);
}

void heading_taken(TransferContext& ctx) {
    choose(ctx, ctx.send_state.snd_records > 0 ? DS3 : DS4);
}

void record_taken(TransferContext& ctx) {
    SendState& s = ctx.send_state;
    show_progress(ctx, static_cast<std::uint16_t>(s.serial_no), s.snd_records);
    s.er = Er_NOERROR;
    choose(ctx, s.serial_no >= s.snd_records ? DS4 : DS3);
}

void closing_answered(TransferContext& ctx) {
    choose(ctx, DQ);
}

void text_refused(TransferContext& ctx) {
    SendState& s = ctx.send_state;
    s.c_retry = 0;
    if (++s.c_nakr >= REFUSAL_LIMIT) {
        s.er = Er_TXRETRY;
        note_text_refused(ctx, sent_text(s), REFUSAL_LIMIT);
        choose(ctx, DS5);
    } else {
        send_text(ctx);
    }
}

void peer_gave_up(TransferContext& ctx) {
    SendState& s = ctx.send_state;
    s.er = Er_PEEREOT;
    note_terminal_gave_up(ctx, sent_text(s));
    choose(ctx, DS5);
}

// Up to the closing EOT a wait that runs out asks the peer again with ENQ; a text goes out again
// only when a NAK asks for it.
void no_answer_ask_again(TransferContext& ctx) {
    SendState& s = ctx.send_state;
    if (++s.c_retry >= RETRY_LIMIT) {
        s.er = Er_NORESPONSE;
        note_unanswered(ctx);
        choose(ctx, DE);
    } else {
        send_enq(ctx);
    }
}

void no_answer_to_eot(TransferContext& ctx) {
    SendState& s = ctx.send_state;
    if (++s.c_retry >= RETRY_LIMIT) {
        if (s.er == Er_NOERROR) {
            s.er = Er_NORESPONSE;
            note_unanswered(ctx);
        }
        choose(ctx, DQ);
    } else {
        send_eot(ctx);
    }
}

void aborted(TransferContext& ctx) {
    SendState& s = ctx.send_state;
    com_flush_tx(ctx);
    if (s.er == Er_NOERROR) {
        s.er = ctx.abort_request.result();
    }
    choose(ctx, DE);
}

constexpr AnswerRow opening_row = {opening_answered, nullptr, nullptr, no_answer_ask_again,
                                   aborted};
constexpr AnswerRow heading_row = {heading_taken, text_refused, peer_gave_up, no_answer_ask_again,
                                   aborted};
constexpr AnswerRow record_row = {record_taken, text_refused, peer_gave_up, no_answer_ask_again,
                                  aborted};
constexpr AnswerRow closing_row = {closing_answered, nullptr, nullptr, no_answer_to_eot, aborted};

// --- the frame every state runs in ---

std::uint16_t enter_state(TransferContext& ctx, ResultCode er) {
    SendState& s = ctx.send_state;
    s.er = er;
    s.asked_since = ctx.line.clock->now();
    trace(ctx, " <%s()", send_state_names[s.ds]);
    return s.ds;
}

ResultCode leave_state(TransferContext& ctx, std::uint16_t own) {
    const SendState& s = ctx.send_state;
    // A wait that ran out leaves the timer as it is; the next wait re-arms it.
    if (own != DE && !ctx.timer.timer_expired) {
        timer_set(ctx, 0);
    }
    trace(ctx, " >%s();ds=%s", send_state_names[own], send_state_names[s.ds]);
    return s.er;
}

// --- the states ---

ResultCode opening(TransferContext& ctx, ResultCode er) {
    const std::uint16_t own = enter_state(ctx, er);
    ctx.send_state.c_retry = 0;
    com_flush_tx(ctx);
    com_flush_rx(ctx);
    send_enq(ctx);
    wait_answer(ctx, opening_row);
    return leave_state(ctx, own);
}

ResultCode heading(TransferContext& ctx, ResultCode er) {
    const std::uint16_t own = enter_state(ctx, er);
    SendState& s = ctx.send_state;
    s.c_nakr = 0;
    s.c_retry = 0;
    s.text_len = make_hd_text(ctx, s.text);
    if (s.text_len == 0) {
        s.er = Er_PATH;
        s.ds = DE;
    } else {
        send_text(ctx);
        wait_answer(ctx, heading_row);
    }
    return leave_state(ctx, own);
}

ResultCode record(TransferContext& ctx, ResultCode er) {
    const std::uint16_t own = enter_state(ctx, er);
    SendState& s = ctx.send_state;
    s.c_nakr = 0;
    s.c_retry = 0;
    s.text_len = make_dt_text(ctx, s.text);
    if (s.text_len < 0) {
        s.er = s.text_len == RECORD_TOO_LONG ? Er_RECLEN : Er_PATH;
        s.ds = DE;
    } else {
        send_text(ctx);
        wait_answer(ctx, record_row);
    }
    return leave_state(ctx, own);
}

// DS4 and DS5: the closing EOT, repeated until it is acknowledged. A result brought in (a text
// refused or given up by the peer) is kept.
ResultCode closing(TransferContext& ctx, ResultCode er) {
    const std::uint16_t own = enter_state(ctx, er);
    ctx.send_state.c_retry = 0;
    com_flush_tx(ctx);
    send_eot(ctx);
    wait_answer(ctx, closing_row);
    return leave_state(ctx, own);
}

ResultCode error_end(TransferContext& ctx, ResultCode er) {
    const std::uint16_t own = enter_state(ctx, er);
    com_flush_tx(ctx);
    send_byte(ctx, EOT);
    ctx.send_state.ds = DQ;
    return leave_state(ctx, own);
}

}  // namespace

const SendStateOperation send_states[DQ] = {opening, heading, record, closing, closing, error_end};
