/*
 * Decides whether a received data text is the next record, a repeat of the last one, or to be
 * refused. check_data_text first settles which record the text claims to be, then its integrity,
 * and only then its length, end, separators and place in the sequence. body_length gives the
 * offset of the end sequence; the receiver counts incoming bytes with the same function, so both
 * must use the same layout and format.
 */
#include "terminal/data_text_check.h"

#include "protocol/frames.h"

namespace {

std::size_t serial_len(const TextFormat& format) {
    return format.serial ? SERIAL_NO_LEN : 0;
}

// The record without the separators between its fields; false when one is missing.
bool take_record(const Bytes& text, const TextFormat& format, const RecordLayout& layout,
                 Bytes& record) {
    // Reads without bounds checks: check_data_text has compared the text's length with body_length
    // before it calls this.
    const std::uint8_t* at = text.data() + serial_len(format);
    if (layout.kind != DATA_FILE) {
        record.assign(at, at + layout.record_len);
        return true;
    }
    for (std::size_t i = 0; i < layout.fields.size(); ++i) {
        if (i > 0) {
            if (compare_sequence(at, sequences.SEP) != 0) {
                return false;
            }
            at += sequences.SEP.length;
        }
        record.insert(record.end(), at, at + layout.fields[i]);
        at += layout.fields[i];
    }
    return true;
}

}  // namespace

std::size_t body_length(const RecordLayout& layout, const TextFormat& format) {
    // A data layout needs at least one field, or the unsigned subtraction wraps. Three fields have
    // two separators between them.
    const std::size_t separators =
        layout.kind == DATA_FILE ? (layout.fields.size() - 1) * sequences.SEP.length : 0;
    return serial_len(format) + static_cast<std::size_t>(layout.record_len) + separators;
}

std::int32_t claimed_number(const Bytes& text, const TextFormat& format, std::int32_t stored) {
    if (format.serial && text.size() >= SERIAL_NO_LEN) {
        const std::int32_t serial_no = get_serial_no(text.data());
        if (serial_no >= 0) {
            return serial_no;
        }
    }
    return stored + 1;
}

TextVerdict check_data_text(const Bytes& text, bool overlong, const TextFormat& format,
                            const HeadingContent& heading, const std::vector<Bytes>& stored) {
    const auto stored_count = static_cast<std::int32_t>(stored.size());
    TextVerdict verdict;
    verdict.number = claimed_number(text, format, stored_count);
    const std::size_t bcc_len = format.bcc ? 1 : 0;
    if (overlong) {
        verdict.refusal = "too long";
    } else if (format.bcc &&
               (text.empty() || calc_bcc(text.data(), static_cast<int>(text.size())) != 0)) {
        verdict.refusal = "bad BCC";
    } else if (format.serial && get_serial_no(text.data()) < 0) {
        verdict.refusal = "bad serial number";
    }
    if (verdict.refusal != nullptr) {
        return verdict;
    }
    // With 3 records announced, texts 1 and 2 must end in ETB and text 3 in ETX.
    const ControlSequence& due = verdict.number < heading.records ? sequences.ETB : sequences.ETX;
    const std::size_t body = body_length(heading.layout, format);
    // Without serial numbers the claimed number is always stored_count + 1, so a repeat cannot be
    // told from a new record.
    const bool repeat = format.serial && stored_count > 0 && verdict.number == stored_count;
    if (text.size() != body + due.length + bcc_len) {
        verdict.refusal = "wrong length";
    } else if (compare_sequence(text.data() + body, due) != 0) {
        verdict.refusal = "wrong end for its number";
    } else if (!take_record(text, format, heading.layout, verdict.record)) {
        verdict.refusal = "separator missing";
    } else if (repeat && verdict.record != stored.back()) {
        verdict.refusal = "repeat with other contents than the record stored";
    } else if (!repeat && verdict.number != stored_count + 1) {
        verdict.refusal = "out of order";
    } else if (verdict.number > heading.records) {
        verdict.refusal = "more texts than announced";
    }
    // A repeat that was refused must not be reported as a good copy.
    verdict.repeat = repeat && verdict.refusal == nullptr;
    return verdict;
}
