#include "line_causes.h"

#include "serial/line_context.h"
#include "settings/com_param.h"

namespace {

constexpr Millis MS_PER_SECOND = 1000;

// Rounds to the nearest second by adding half a second before the division: 30030 ms becomes 30530
// / 1000, which reads "30 s".
std::string seconds(Millis ms) {
    return std::to_string((ms + MS_PER_SECOND / 2) / MS_PER_SECOND) + " s";
}

// The line as this side speaks it, which the terminal must speak too.
std::string line_settings(const CommSettings& comm) {
    const std::string line = format_com_param(comm);
    return line.substr(line.find(':') + 1);
}

std::string text_checks(const CommSettings& comm) {
    return std::string("BCC ") + (comm.bcc_enabled ? "on" : "off") + ", serial numbers " +
           (comm.serial_numbers ? "on" : "off");
}

std::string check_the_line(const CommSettings& comm) {
    return "check the cable, that the terminal is on and ready, and that it uses " +
           line_settings(comm) + " as this side does";
}

std::string check_the_texts(const CommSettings& comm) {
    return "the line is noisy, or the terminal checks its texts otherwise than this side (" +
           text_checks(comm) + ")";
}

}  // namespace

// The receive passes the record it waits for, one past the last stored: with 4 of 100 stored it
// reads "record 5 of 100".
std::string record_text(std::int32_t number, std::int32_t count) {
    return "record " + std::to_string(number) + " of " + std::to_string(count);
}

void note_no_answer(LineContext& ctx, const std::string& sent, int tries, Millis waited_ms) {
    ctx.causes.note(ctx.port.device,
                    "no answer to " + sent + " after " + std::to_string(tries) + " tries in " +
                        seconds(waited_ms),
                    check_the_line(ctx.line.comm));
}

void note_text_refused(LineContext& ctx, const std::string& text, int times) {
    ctx.causes.note(ctx.port.device,
                    "the terminal refused " + text + " " + std::to_string(times) + " times (NAK)",
                    check_the_texts(ctx.line.comm));
}

void note_terminal_gave_up(LineContext& ctx, const std::string& text) {
    ctx.causes.note(ctx.port.device, "the terminal gave up (EOT) at " + text,
                    "the terminal shows why (its memory, the name, the records)");
}

void note_nothing_came(LineContext& ctx, const std::string& awaited, Millis waited_ms) {
    ctx.causes.note(ctx.port.device, awaited + " did not come within " + seconds(waited_ms),
                    check_the_line(ctx.line.comm));
}

void note_terminal_ended_early(LineContext& ctx, std::int32_t stored, std::int32_t count,
                               Millis waited_ms) {
    const std::string after =
        stored == 0 ? "the heading, before " + record_text(1, count) : record_text(stored, count);
    ctx.causes.note(
        ctx.port.device,
        "the terminal ended with EOT after " + after + ", and nothing more came within " +
            seconds(waited_ms),
        "it sent fewer records than its heading announced: see what the terminal shows");
}

void note_damaged_texts(LineContext& ctx, const std::string& text, int times) {
    ctx.causes.note(
        ctx.port.device,
        std::to_string(times) + " damaged texts in a row at " + text + ", each refused (NAK)",
        check_the_texts(ctx.line.comm));
}
